// The local rejection rules of the NF-e and NFC-e: a valid note of each model passes, one change
// at a time raises exactly the authority's codes it should, the tolerances hold at their edges,
// and the published authorised notes pass with the clock at their own reception time.
#include "documents/dfe/Conversao.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "platform/base/Clock.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace dfe;

using namespace nfe;
using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

// Wednesday 10 March 2026, noon: the fixed "now" of the rules.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));
// The first twelve digits, weighted 1 and 3 in turn, add up to 73, and the final 7 brings that to
// 80, a multiple of ten. Both GTIN fields of the valid item hold this code, so a row that spoils
// one leaves the other good.
const QString kGTIN = u"7894900011517"_s;       // valid check digit, Brazilian prefix 789
// The same digits ending in 8 add up to 81, so the check digit rules (611 and 612) object to it.
const QString kGTINErrado = u"7894900011518"_s; // wrong check digit
// Here the sum is 2 + 8 = 10, so the digit passes and the prefix alone is left to object to: the
// rows expect 882 and 884 rather than 611 and 612.
const QString kGTINRestrito = u"2000000000008"_s; // right check digit, restricted-circulation prefix 200

// The access key of the note's own fields.
void rechave(TNFe &n)
{
    // Whoever changes the state, issue month, issuer, model, series, number, emission type or
    // numeric code of a note has to call this again, or the old key no longer matches and 502
    // appears beside the rule under test. The row that sets nNF to 1002 leaves the call out on
    // purpose. Moving dEmi by minutes inside the same month needs no new key, because the key
    // holds just the year and month of issue.
    n.infNFe.ID = u"NFe"_s + MontarChaveAcesso(n.Ide.cUF, n.Ide.dEmi, n.Emit.CNPJCPF, n.Ide.modelo, n.Ide.serie,
                                               n.Ide.nNF, TipoEmissaoToStr(n.Ide.tpEmis).toInt(), n.Ide.cNF);
}

// An NF-e of one item sold inside São Paulo, issued two minutes ago, that breaks no rule.
void preencheNFe(TNFe &n)
{
    // The layout version and the payment group go together: the rows that lower the version to
    // 3.10 or 3.00 on a model 55 note keep the payment and so raise 768.
    n.infNFe.Versao = 4.00;
    TIde &ide = n.Ide;
    ide.cUF = 35;
    // The numeric code must not be one of the forbidden ones, such as the 11111111 of the 897 row,
    // and it ends up in the access key.
    ide.cNF = 48213975;
    ide.natOp = u"VENDA"_s;
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 1001;
    // Two minutes back keeps the issue behind the fixed clock, clear of 703, and leaves room for
    // the 506 row, whose exit time is one minute before this.
    ide.dEmi = kAgora.addSecs(-120);
    ide.tpNF = tnSaida;
    ide.idDest = doInterna;
    // A municipality code starts with the state code, here 35, and ends in a check digit. The
    // first six digits weighted 1 and 2 in turn, with the digits of each product added, give 3 + 1
    // + 4 + 9 + 1 + 0 = 18, so the last digit is 2. The rows use 3549101 for a wrong digit and
    // 3304557, correct but starting with 33, for another state.
    ide.cMunFG = 3549102;
    ide.tpImp = tiRetrato;
    ide.tpEmis = teNormal;
    // Must equal the environment set on the component, otherwise each note raises 252.
    ide.tpAmb = taHomologacao;
    ide.finNFe = fnNormal;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcPresencial;
    ide.procEmi = peAplicativoContribuinte;

    // Both check digits hold: the weighted sums 226 and 207 leave 6 and 9 when divided by 11,
    // which gives 5 and 2. The rows that need a bad issuer or authorised CNPJ change the final 2
    // to 3. As the issuer is part of the key, the 207 row rebuilds the key and then also expects
    // 253.
    n.Emit.CNPJCPF = u"34128745000152"_s;
    n.Emit.xNome = u"Alimentos Ltda."_s;
    // The state registration is checked against the rules of the issuer's state. For São Paulo the
    // ninth and twelfth digits are check digits: the weighted sums 191 and 293 leave 4 and 7 when
    // divided by 11. Clearing the field raises both 229 and 209, a wrong last digit 209 alone.
    n.Emit.IE = u"803879214167"_s;
    n.Emit.EnderEmit.xLgr = u"Rua Fonseca"_s;
    n.Emit.EnderEmit.cMun = 3549102;
    n.Emit.EnderEmit.xMun = u"Sao Joao da Boa Vista"_s;
    n.Emit.EnderEmit.UF = u"SP"_s;

    n.Dest.CNPJCPF = u"53232886000165"_s;
    n.Dest.xNome = u"REPRESENTACAO COMERCIAL LTDA"_s;
    n.Dest.EnderDest.xLgr = u"Rua Ema"_s;
    n.Dest.EnderDest.cMun = 3522307;
    n.Dest.EnderDest.xMun = u"Itapetininga"_s;
    n.Dest.EnderDest.UF = u"SP"_s;
    // The recipient has no IE and is marked as a non-taxpayer, which also lets rows send the note
    // abroad without running into 790.
    n.Dest.indIEDest = inNaoContribuinte;

    // The item is filled through a reference into the note's own list, and the rows reach it later
    // as Det[0]. The NFC-e filler keeps this item, so its CFOP, CST and NCM have to be acceptable
    // for model 65 as well as for model 55.
    TDetCollectionItem &item = *n.Det.New();
    TProd &p = item.Prod;
    p.nItem = 1;
    p.cProd = u"1"_s;
    p.cEAN = kGTIN;
    p.cEANTrib = kGTIN;
    p.xProd = u"ARROZ"_s;
    p.NCM = u"10063021"_s;
    p.CFOP = u"5102"_s;
    p.uCom = p.uTrib = u"UN"_s;
    // Quantity times unit price must give vProd for the commercial and the taxable pair alike: 2 x
    // 10 = 20. The 629 and 630 rows raise one price to 10.5, which makes 21 against 20.
    p.qCom = p.qTrib = 2;
    p.vUnCom = p.vUnTrib = 10;
    p.vProd = 20;
    TICMS &icms = item.Imposto.ICMS;
    icms.CST = cst00;
    icms.vBC = 20;
    icms.pICMS = 18;
    // The tax is 18% of the base of 20, that is 3.60; the 528 row puts 3.70 here and in the total,
    // so that the sums still agree and the rate alone is wrong. The amount is given as text
    // because 3.6 has no exact binary form.
    icms.vICMS = Currency::fromString(u"3.60"_s);
    item.Imposto.PIS.vPIS = Currency::fromString(u"0.33"_s);
    item.Imposto.COFINS.vCOFINS = Currency::fromString(u"1.52"_s);
    item.Imposto.vTotTrib = 5;

    // Each total repeats the sum over the single item. The note total is the 20 of products, with
    // nothing added for ICMS, PIS, COFINS or the approximate taxes. A row that changes an item
    // amount must change its total too, unless the mismatch is what it tests.
    TICMSTot &t = n.Total.ICMSTot;
    t.vBC = 20;
    t.vICMS = icms.vICMS;
    t.vProd = 20;
    t.vPIS = item.Imposto.PIS.vPIS;
    t.vCOFINS = item.Imposto.COFINS.vCOFINS;
    t.vNF = 20;
    t.vTotTrib = 5;

    n.Transp.modFrete = mfSemFrete;
    TpagCollectionItem &pag = *n.pag.New();
    pag.tPag = fpDinheiro;
    // The payment equals vNF and there is no change. Raising vNF alone would bring in a payment
    // rule, so the 610 row sets both to 21.
    pag.vPag = 20;
    // Last, because the key is built from fields filled above.
    rechave(n);
}

// The same sale as an NFC-e to an unidentified consumer, issued a minute ago.
void preencheNFCe(TNFe &n)
{
    // Starts from the complete NF-e, so an edit to the item, totals or payment there reaches the
    // NFC-e tests too.
    preencheNFe(n);
    n.Ide.modelo = 65;
    n.Ide.tpImp = tiNFCe;
    // One minute is well inside the NFC-e limit, which the 704 tests place between four minutes
    // (accepted) and six (rejected).
    n.Ide.dEmi = kAgora.addSecs(-60);
    // A new TDest drops the document, name and address in one go. It also drops the taxpayer mark,
    // which is why that is set again on the next line: the 789 row shows that an NFC-e to a
    // taxpayer is rejected.
    n.Dest = TDest();
    n.Dest.indIEDest = inNaoContribuinte;
    // The key made for the NF-e still carries model 55, so it has to be rebuilt for 65.
    rechave(n);
}

// The codes of the rejections in a rule text, in order.
QStringList codigos(const QString &texto)
{
    QStringList r;
    // Multiline mode lets ^ match after each line break, so the heading, which does not start with
    // three digits and a hyphen, yields nothing. A text with the lines "724-Rejeição..." and
    // "777-Rejeição..." gives 724, 777. Repeats are kept, which the 871 row relies on.
    static const QRegularExpression linha(u"^(\\d{3})-"_s, QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : linha.globalMatch(texto))
        r << m.captured(1);
    return r;
}

// Fixture that gives each test a component set up to agree with the notes of the fillers, under a
// fixed clock. The clock override is declared before the component, so it is built first and
// destroyed last, and the component never lives under the real time.
class BusinessRules : public ::testing::Test {
protected:
    base::ClockOverride relogio{kAgora};
    TDAZuNFe c;

    void SetUp() override
    {
        // The state, environment and emission form must match cUF, tpAmb and tpEmis of the filled
        // notes; the 226, 252, 571 and 713 rows each change one of them to get their code.
        c.Configuracoes().WebServices().SetUF(u"SP"_s);
        c.Configuracoes().WebServices().Ambiente = taHomologacao;
        c.Configuracoes().Geral().FormaEmissao = teNormal;
    }

    // Adds one more valid note to the fixture's component on each call and returns a reference
    // into its list, so a test can go on changing it. Notes pile up within a test, which matters
    // when the whole list is validated and not when a single note is. A modelo other than 65 gives
    // an NF-e.
    NotaFiscal &nota(int modelo)
    {
        NotaFiscal &n = c.NotasFiscais().Add();
        n.NFe() = TNFe();
        modelo == 65 ? preencheNFCe(n.NFe()) : preencheNFe(n.NFe());
        return n;
    }

    // The codes a note raises.
    QStringList regras(NotaFiscal &n)
    {
        const bool ok = n.ValidarRegrasdeNegocios();
        EXPECT_EQ(ok, n.ErroRegrasdeNegocios().isEmpty()) << n.ErroRegrasdeNegocios().toStdString();
        return codigos(n.ErroRegrasdeNegocios());
    }
};

using Mudanca = std::function<void(TNFe &, TConfiguracoesNFe &)>;
// One row of the table: a valid note of the given model, one change, and the codes that must come
// out, in order and with repeats. An empty list means that the note must still pass, as for 862
// and 863 on an NFC-e. The change also receives the configuration, since some rules compare the
// note with the component's settings.
struct Caso {
    const char *nome;
    int modelo;
    Mudanca muda;
    QStringList esperado;
};

// Adds one instalment per pair of days after issue and value, and an invoice that agrees with
// them. {{5, 10}, {15, 10}, {10, 10}} gives 001, 002 and 003, due on 15, 25 and 20 March, and an
// invoice of 30. Zero days stands for no due date, so an instalment due on the day of issue cannot
// be asked for; -1 gives 9 March.
void comDuplicatas(TNFe &n, std::initializer_list<std::pair<int, int>> diasEValores)
{
    Currency soma;
    for (const auto &[dias, valor] : diasEValores) {
        TDupCollectionItem &d = *n.Cobr.Dup.New();
        // The count is read after New(), so the first instalment is already counted and gets 001.
        d.nDup = QString::number(n.Cobr.Dup.Count()).rightJustified(3, u'0');
        d.dVenc = dias == 0 ? QDateTime() : QDateTime(n.Ide.dEmi.date().addDays(dias), QTime(0, 0));
        d.vDup = valor;
        soma += d.vDup;
    }
    // Original and net value both equal the sum, which keeps 872, 895 and 896 quiet. A row that
    // wants 872 changes vDup afterwards, for example to 25 against a net value of 20.
    n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = soma;
}

// Adds a reference by access key. The key begins with state 35 and holds the CNPJ 34128745000152,
// both the same as the note's issuer, so the reference is to one of the issuer's own documents.
// Each call adds another entry, and two calls make the double reference of the 255 row.
void referencia(TNFe &n)
{
    n.Ide.NFref.New()->refNFe = u"35180834128745000152550010000474491454651420"_s;
}

// Every rule of the tables, each raised by one change to a valid note (a few changes raise a
// second rule that cannot be avoided, and the row says so).
const std::vector<Caso> &casos()
{
    using C = TConfiguracoesNFe;
    // Built once, on the first call. Each row must leave the rest of the note valid, because the
    // full list of codes is compared: a change to a key field needs rechave, and a change to an
    // amount needs its total or payment adjusted, unless the expected list names the extra code.
    static const std::vector<Caso> lista = {
        // Every note: identification, issuer, recipient, places, carrier.
        {"701 version below 3.10", 55, [](TNFe &n, C &) { n.infNFe.Versao = 3.00; }, {u"701"_s, u"768"_s}},
        {"502 key of other fields", 55, [](TNFe &n, C &) { n.Ide.nNF = 1002; }, {u"502"_s}},
        {"897 forbidden numeric code", 55, [](TNFe &n, C &) { n.Ide.cNF = 11111111; rechave(n); }, {u"897"_s}},
        {"226 issuer of another authority", 55, [](TNFe &, C &s) { s.WebServices().SetUF(u"RJ"_s); }, {u"226"_s}},
        {"703 issued after reception", 55, [](TNFe &n, C &) { n.Ide.dEmi = kAgora.addSecs(6 * 60); }, {u"703"_s}},
        {"228 issued 31 days ago", 55,
         [](TNFe &n, C &) { n.Ide.dEmi = kAgora.addDays(-31); rechave(n); }, {u"228"_s}},
        {"253 wrong check digit", 55, [](TNFe &n, C &) {
             // The digit is replaced by one sure to differ, without knowing what it was: a 3
             // becomes 4 and anything else becomes 3. It has to be read before chop removes it.
             const QChar dv = n.infNFe.ID.back();
             n.infNFe.ID.chop(1);
             n.infNFe.ID += dv == u'3' ? u'4' : u'3';
         }, {u"253"_s}},
        {"270 place of the fact, bad digit", 55, [](TNFe &n, C &) { n.Ide.cMunFG = 3549101; }, {u"270"_s}},
        {"271 place of the fact in another state", 55, [](TNFe &n, C &) { n.Ide.cMunFG = 3304557; }, {u"271"_s}},
        {"570 SVC emission outside contingency", 55,
         [](TNFe &n, C &) { n.Ide.tpEmis = teSVCAN; n.Ide.xJust = u"Falha na autorizadora"_s; n.Ide.dhCont = kAgora; rechave(n); },
         {u"570"_s}},
        {"571 SCAN contingency, normal note", 55, [](TNFe &, C &s) { s.Geral().FormaEmissao = teSCAN; }, {u"571"_s}},
        {"713 SVC contingency, normal note", 55, [](TNFe &, C &s) { s.Geral().FormaEmissao = teSVCRS; }, {u"713"_s}},
        {"252 other environment", 55, [](TNFe &, C &s) { s.WebServices().Ambiente = taProducao; }, {u"252"_s}},
        {"370 loose note in contingency", 55,
         [](TNFe &n, C &) { n.Ide.procEmi = peAvulsaFisco; n.Ide.tpEmis = teContingencia; n.Ide.xJust = u"Sem rede"_s; rechave(n); },
         {u"370"_s}},
        {"556 justification in normal emission", 55, [](TNFe &n, C &) { n.Ide.xJust = u"Sem rede"_s; }, {u"556"_s}},
        {"557 contingency without justification", 55,
         [](TNFe &n, C &) { n.Ide.tpEmis = teFSDA; rechave(n); }, {u"557"_s}},
        {"558 contingency entered after reception", 55,
         [](TNFe &n, C &) { n.Ide.tpEmis = teContingencia; n.Ide.xJust = u"Sem rede"_s; n.Ide.dhCont = kAgora.addSecs(600); rechave(n); },
         {u"558"_s}},
        {"569 contingency entered 31 days ago", 55,
         [](TNFe &n, C &) { n.Ide.tpEmis = teContingencia; n.Ide.xJust = u"Sem rede"_s; n.Ide.dhCont = kAgora.addDays(-31); rechave(n); },
         {u"569"_s}},
        {"207 issuer CNPJ invalid (the key's issuer too)", 55,
         [](TNFe &n, C &) { n.Emit.CNPJCPF = u"34128745000153"_s; rechave(n); }, {u"253"_s, u"207"_s}},
        {"272 issuer municipality, bad digit", 55, [](TNFe &n, C &) { n.Emit.EnderEmit.cMun = 3549101; }, {u"272"_s}},
        {"273 issuer municipality of another state", 55,
         [](TNFe &n, C &) { n.Emit.EnderEmit.cMun = 3304557; }, {u"226"_s, u"273"_s}},
        {"229 issuer IE missing", 55, [](TNFe &n, C &) { n.Emit.IE.clear(); }, {u"229"_s, u"209"_s}},
        {"209 issuer IE invalid", 55, [](TNFe &n, C &) { n.Emit.IE = u"803879214168"_s; }, {u"209"_s}},
        {"208 recipient CNPJ invalid", 55, [](TNFe &n, C &) { n.Dest.CNPJCPF = u"53232886000166"_s; }, {u"208"_s}},
        {"208 recipient document of 12 digits", 55, [](TNFe &n, C &) { n.Dest.CNPJCPF = u"532328860001"_s; }, {u"208"_s}},
        {"208 recipient document of 13 digits", 55, [](TNFe &n, C &) { n.Dest.CNPJCPF = u"5323288600016"_s; }, {u"208"_s}},
        {"513 pick-up abroad without 9999999", 55,
         [](TNFe &n, C &) { n.Retirada.UF = u"EX"_s; n.Retirada.cMun = 9912345; }, {u"513"_s}},
        {"276 pick-up municipality, bad digit", 55,
         [](TNFe &n, C &) { n.Retirada.UF = u"SP"_s; n.Retirada.xMun = u"X"_s; n.Retirada.cMun = 3549101; }, {u"276"_s}},
        {"277 pick-up municipality of another state", 55,
         [](TNFe &n, C &) { n.Retirada.UF = u"SP"_s; n.Retirada.cMun = 3304557; }, {u"277"_s}},
        {"515 delivery abroad without 9999999", 55,
         [](TNFe &n, C &) { n.Entrega.UF = u"EX"_s; n.Entrega.cMun = 9912345; }, {u"515"_s}},
        {"278 delivery municipality, bad digit", 55,
         [](TNFe &n, C &) { n.Entrega.UF = u"SP"_s; n.Entrega.xMun = u"X"_s; n.Entrega.cMun = 3549101; }, {u"278"_s}},
        {"279 delivery municipality of another state", 55,
         [](TNFe &n, C &) { n.Entrega.UF = u"SP"_s; n.Entrega.cMun = 3304557; }, {u"279"_s}},
        {"542 carrier CNPJ invalid", 55,
         [](TNFe &n, C &) { n.Transp.Transporta.CNPJCPF = u"56382230000118"_s; }, {u"542"_s}},
        {"542 carrier document of 13 digits", 55,
         [](TNFe &n, C &) { n.Transp.Transporta.CNPJCPF = u"5638223000011"_s; }, {u"542"_s}},
        {"543 carrier CPF invalid", 55, [](TNFe &n, C &) { n.Transp.Transporta.CNPJCPF = u"12345678901"_s; }, {u"543"_s}},
        {"543 carrier document of 9 digits", 55, [](TNFe &n, C &) { n.Transp.Transporta.CNPJCPF = u"123456789"_s; }, {u"543"_s}},
        {"559 carrier IE without state", 55,
         [](TNFe &n, C &) { n.Transp.Transporta.IE = u"089981799688"_s; }, {u"559"_s, u"544"_s}},
        {"544 carrier IE invalid", 55,
         [](TNFe &n, C &) { n.Transp.Transporta.IE = u"089981799689"_s; n.Transp.Transporta.UF = u"SP"_s; }, {u"544"_s}},

        // NFC-e only.
        {"704 NFC-e issued 6 minutes ago", 65, [](TNFe &n, C &) { n.Ide.dEmi = kAgora.addSecs(-6 * 60); }, {u"704"_s}},
        {"705 NFC-e with exit date", 65, [](TNFe &n, C &) { n.Ide.dSaiEnt = kAgora; }, {u"705"_s}},
        {"706 NFC-e for goods coming in", 65, [](TNFe &n, C &) { n.Ide.tpNF = tnEntrada; }, {u"706"_s}},
        {"707 NFC-e between states", 65, [](TNFe &n, C &) { n.Ide.idDest = doInterestadual; }, {u"707"_s}},
        {"709 NFC-e printed as DANFE", 65, [](TNFe &n, C &) { n.Ide.tpImp = tiRetrato; }, {u"709"_s}},
        {"782 NFC-e through SCAN", 65,
         [](TNFe &n, C &s) { s.Geral().FormaEmissao = teSCAN; n.Ide.tpEmis = teSCAN; rechave(n); }, {u"782"_s}},
        {"783 NFC-e through SVC", 65,
         [](TNFe &n, C &s) { s.Geral().FormaEmissao = teSVCAN; n.Ide.tpEmis = teSVCAN; rechave(n); }, {u"783"_s}},
        {"715 NFC-e complementary", 65, [](TNFe &n, C &) { n.Ide.finNFe = fnComplementar; }, {u"715"_s}},
        {"716 NFC-e not to the final consumer", 65, [](TNFe &n, C &) { n.Ide.indFinal = cfNao; }, {u"716"_s}},
        {"717 NFC-e over the internet", 65, [](TNFe &n, C &) { n.Ide.indPres = pcInternet; }, {u"717"_s}},
        {"708 NFC-e referring to a document", 65, [](TNFe &n, C &) { referencia(n); }, {u"708"_s}},
        {"718 NFC-e with substitute IE", 65, [](TNFe &n, C &) { n.Emit.IEST = u"123"_s; }, {u"718"_s}},
        {"787 NFC-e home delivery without address", 65,
         [](TNFe &n, C &) {
             // The carrier is identified here so that 786, home delivery without carrier, stays
             // quiet. What remains is the missing address, since the NFC-e filler emptied the
             // recipient. The carrier data do not bring 754 either when the note is a home
             // delivery.
             n.Ide.indPres = pcEntregaDomicilio;
             n.Transp.Transporta.CNPJCPF = u"56382230000117"_s;
             n.Transp.Transporta.xNome = u"TRANSP"_s;
         },
         {u"787"_s}},
        {"789 NFC-e to an ICMS taxpayer", 65, [](TNFe &n, C &) { n.Dest.indIEDest = inContribuinte; }, {u"789"_s}},
        {"729 NFC-e with recipient IE", 65, [](TNFe &n, C &) { n.Dest.IE = u"803879214167"_s; }, {u"729"_s}},
        {"730 NFC-e with SUFRAMA", 65, [](TNFe &n, C &) { n.Dest.ISUF = u"200100200"_s; }, {u"730"_s}},
        {"753 NFC-e with freight", 65, [](TNFe &n, C &) { n.Transp.modFrete = mfContaEmitente; }, {u"753"_s}},
        {"754 NFC-e with carrier, reported once", 65,
         [](TNFe &n, C &) { n.Transp.Transporta.xNome = u"TRANSP"_s; n.Transp.Transporta.xMun = u"Franca"_s; }, {u"754"_s}},
        {"786 NFC-e home delivery without carrier, once", 65,
         [](TNFe &n, C &) { n.Ide.indPres = pcEntregaDomicilio; n.Dest.EnderDest.xLgr = u"Rua Ema"_s; }, {u"786"_s}},
        {"755 NFC-e with transport retention, once", 65,
         [](TNFe &n, C &) { n.Transp.retTransp.vServ = 10; n.Transp.retTransp.CFOP = u"5352"_s; }, {u"755"_s}},
        {"756 NFC-e with vehicle, once", 65,
         [](TNFe &n, C &) { n.Transp.veicTransp.placa = u"ABC1234"_s; n.Transp.veicTransp.UF = u"SP"_s; }, {u"756"_s}},
        {"757 NFC-e with trailer", 65, [](TNFe &n, C &) { n.Transp.Reboque.New()->placa = u"ABC1234"_s; }, {u"757"_s}},
        {"758 NFC-e with wagon", 65, [](TNFe &n, C &) { n.Transp.vagao = u"V1"_s; }, {u"758"_s}},
        {"759 NFC-e with ferry", 65, [](TNFe &n, C &) { n.Transp.balsa = u"B1"_s; }, {u"759"_s}},
        {"760 NFC-e with billing, once", 65,
         [](TNFe &n, C &) { n.Cobr.Fat.nFat = u"1"_s; n.Cobr.Dup.New()->vDup = 20; }, {u"760"_s}},
        {"769 NFC-e without payment", 65, [](TNFe &n, C &) { n.pag.Clear(); }, {u"769"_s, u"865"_s}},
        {"762 NFC-e with purchase data", 65, [](TNFe &n, C &) { n.compra.xPed = u"P1"_s; }, {u"762"_s}},
        {"763 NFC-e with sugar cane, once", 65,
         [](TNFe &n, C &) { n.cana.safra = u"2025/2026"_s; n.cana.fordia.New()->dia = 1; }, {u"763"_s}},

        // NF-e only.
        {"504 exit 31 days ahead", 55, [](TNFe &n, C &) { n.Ide.dSaiEnt = kAgora.addDays(31); }, {u"504"_s}},
        {"505 exit 31 days ago", 55, [](TNFe &n, C &) { n.Ide.dSaiEnt = kAgora.addDays(-31); }, {u"505"_s, u"506"_s}},
        {"506 exit before issue", 55, [](TNFe &n, C &) { n.Ide.dSaiEnt = n.Ide.dEmi.addSecs(-60); }, {u"506"_s}},
        {"710 NF-e printed as NFC-e", 55, [](TNFe &n, C &) { n.Ide.tpImp = tiNFCe; }, {u"710"_s}},
        {"711 NF-e offline contingency", 55,
         [](TNFe &n, C &) { n.Ide.tpEmis = teOffLine; n.Ide.xJust = u"Sem rede"_s; rechave(n); }, {u"711"_s}},
        {"254 complementary without reference", 55, [](TNFe &n, C &) { n.Ide.finNFe = fnComplementar; }, {u"254"_s}},
        {"255 complementary with two references", 55,
         [](TNFe &n, C &) { n.Ide.finNFe = fnComplementar; referencia(n); referencia(n); }, {u"255"_s}},
        {"269 complementary of another issuer", 55,
         [](TNFe &n, C &) { n.Ide.finNFe = fnComplementar; n.Ide.NFref.New()->RefNF.CNPJ = u"53232886000165"_s; }, {u"269"_s}},
        {"678 complementary of another state", 55,
         [](TNFe &n, C &) {
             n.Ide.finNFe = fnComplementar;
             TRefNF &r = n.Ide.NFref.New()->RefNF;
             // Taking the issuer's own CNPJ keeps 269 out, so state 33 against the note's 35 is
             // the one thing wrong with this reference.
             r.CNPJ = n.Emit.CNPJCPF;
             r.nNF = 5;
             r.cUF = 33;
         },
         {u"678"_s}},
        {"321 return without reference", 55,
         [](TNFe &n, C &) { n.Ide.finNFe = fnDevolucao; n.pag[0].tPag = fpSemPagamento; }, {u"321"_s}},
        {"794 NF-e with home delivery", 55, [](TNFe &n, C &) { n.Ide.indPres = pcEntregaDomicilio; }, {u"794"_s}},
        {"237 recipient CPF invalid", 55, [](TNFe &n, C &) { n.Dest.CNPJCPF = u"12345678901"_s; }, {u"237"_s}},
        {"237 recipient document of 10 digits", 55, [](TNFe &n, C &) { n.Dest.CNPJCPF = u"1234567890"_s; }, {u"237"_s}},
        {"721 interstate without recipient document", 55,
         [](TNFe &n, C &) { n.Ide.idDest = doInterestadual; n.Dest.CNPJCPF.clear(); }, {u"721"_s}},
        {"723 foreign id not to the final consumer", 55,
         [](TNFe &n, C &) { n.Dest.CNPJCPF.clear(); n.Dest.idEstrangeiro = u"P123"_s; n.Ide.indFinal = cfNao; }, {u"723"_s}},
        {"724 recipient without name", 55, [](TNFe &n, C &) { n.Dest.xNome.clear(); }, {u"724"_s}},
        {"726 recipient without address", 55, [](TNFe &n, C &) { n.Dest.EnderDest.xLgr.clear(); }, {u"726"_s}},
        {"509 recipient abroad with a domestic municipality", 55,
         [](TNFe &n, C &) {
             // The state EX fits the export, so 727 is not raised, and the CNPJ is removed. The
             // municipality stays at the domestic 3522307, where a recipient abroad needs 9999999.
             n.Ide.idDest = doExterior;
             n.Dest.CNPJCPF.clear();
             n.Dest.EnderDest.UF = u"EX"_s;
         },
         {u"509"_s}},
        {"727 export to a Brazilian state", 55, [](TNFe &n, C &) { n.Ide.idDest = doExterior; }, {u"727"_s}},
        {"771 interstate to abroad", 55,
         [](TNFe &n, C &) { n.Ide.idDest = doInterestadual; n.Dest.EnderDest.UF = u"EX"_s; n.Dest.EnderDest.cMun = 9999999; },
         {u"771"_s}},
        {"773 internal to another state, not present", 55,
         [](TNFe &n, C &) { n.Dest.EnderDest.UF = u"RJ"_s; n.Ide.indPres = pcNao; }, {u"773"_s}},
        {"790 export to an ICMS taxpayer", 55,
         [](TNFe &n, C &) {
             // A complete recipient abroad, with no CNPJ, state EX and municipality 9999999, so
             // that neither 727 nor 509 fires and the taxpayer mark set last is what gets
             // rejected.
             n.Ide.idDest = doExterior;
             n.Dest.CNPJCPF.clear();
             n.Dest.EnderDest.UF = u"EX"_s;
             n.Dest.EnderDest.cMun = 9999999;
             n.Dest.indIEDest = inContribuinte;
         },
         {u"790"_s}},
        {"768 layout 3.10 with payments", 55, [](TNFe &n, C &) { n.infNFe.Versao = 3.10; }, {u"768"_s}},
        {"769 NF-e without payment", 55, [](TNFe &n, C &) { n.pag.Clear(); }, {u"769"_s}},
        {"864 present outside the shop without reference", 55,
         [](TNFe &n, C &) { n.Ide.indPres = pcPresencialForaEstabelecimento; }, {u"864"_s}},
        {"868 interstate with vehicle, once", 55,
         [](TNFe &n, C &) {
             // Both a vehicle and a trailer are present, yet the code is expected a single time:
             // the rule reports the note, not each piece of transport data.
             n.Ide.idDest = doInterestadual;
             n.Dest.EnderDest.UF = u"RJ"_s;
             n.Transp.veicTransp.placa = u"ABC1234"_s;
             n.Transp.Reboque.New()->placa = u"XYZ9876"_s;
         },
         {u"868"_s}},
        {"895 invoice discount above its value", 55,
         [](TNFe &n, C &) { n.Cobr.Fat.vOrig = 10; n.Cobr.Fat.vDesc = 20; n.Cobr.Fat.vLiq = -10; }, {u"895"_s}},
        {"896 invoice net value wrong", 55, [](TNFe &n, C &) { n.Cobr.Fat.vOrig = 20; n.Cobr.Fat.vLiq = 19; }, {u"896"_s}},
        {"857 instalment without number", 55,
         [](TNFe &n, C &) { comDuplicatas(n, {{10, 20}}); n.Cobr.Dup[0].nDup.clear(); }, {u"857"_s}},
        {"894 and 867 instalment due before issue", 55, [](TNFe &n, C &) { comDuplicatas(n, {{-1, 20}}); },
         {u"894"_s, u"867"_s}},
        {"894 and 867 instalment without due date", 55, [](TNFe &n, C &) { comDuplicatas(n, {{0, 20}}); },
         {u"894"_s, u"867"_s}},
        {"867 instalments out of order, once for the third", 55,
         [](TNFe &n, C &) { comDuplicatas(n, {{5, 10}, {15, 10}, {10, 10}}); }, {u"867"_s}},
        {"872 instalments above the net value", 55,
         [](TNFe &n, C &) { comDuplicatas(n, {{10, 20}}); n.Cobr.Dup[0].vDup = 25; }, {u"872"_s}},
        {"872 instalments below the net value", 55,
         [](TNFe &n, C &) { comDuplicatas(n, {{10, 20}}); n.Cobr.Dup[0].vDup = 15; }, {u"872"_s}},

        // Download authorisations.
        {"325 authorised CPF empty", 55, [](TNFe &n, C &) { n.autXML.New(); }, {u"325"_s}},
        {"323 authorised CNPJ invalid", 55, [](TNFe &n, C &) { n.autXML.New()->CNPJCPF = u"34128745000153"_s; }, {u"323"_s}},

        // Items.
        {"777 short NCM", 55, [](TNFe &n, C &) { n.Det[0].Prod.NCM = u"1006"_s; }, {u"777"_s}},
        {"383 NFC-e CSOSN 101", 65, [](TNFe &n, C &) { n.Det[0].Imposto.ICMS.CSOSN = csosn101; }, {u"383"_s}},
        {"766 NFC-e CST 10", 65, [](TNFe &n, C &) { n.Det[0].Imposto.ICMS.CST = cst10; }, {u"766"_s}},
        {"725 NFC-e CFOP out of the list", 65, [](TNFe &n, C &) { n.Det[0].Prod.CFOP = u"5910"_s; }, {u"725"_s}},
        {"725 NFC-e CFOP fragment", 65, [](TNFe &n, C &) { n.Det[0].Prod.CFOP = u"510"_s; }, {u"725"_s}},
        {"725 NFC-e CFOP across two entries", 65, [](TNFe &n, C &) { n.Det[0].Prod.CFOP = u"1,51"_s; }, {u"725"_s}},
        {"774 NFC-e item out of the total", 65, [](TNFe &n, C &) { n.Det[0].Prod.IndTot = itNaoSomaTotalNFe; },
         {u"774"_s, u"531"_s, u"532"_s, u"564"_s, u"610"_s}},
        {"736 NFC-e new vehicle", 65, [](TNFe &n, C &) { n.Det[0].Prod.veicProd.chassi = u"9BWZZZ377VT004251"_s; }, {u"736"_s}},
        {"737 NFC-e medicine", 65, [](TNFe &n, C &) { n.Det[0].Prod.med.New(); }, {u"737"_s}},
        {"738 NFC-e weapon", 65, [](TNFe &n, C &) { n.Det[0].Prod.arma.New(); }, {u"738"_s}},
        {"348 NFC-e RECOPI", 65, [](TNFe &n, C &) { n.Det[0].Prod.nRECOPI = u"20130000000000000000"_s; }, {u"348"_s}},
        {"740 NFC-e CST 51", 65, [](TNFe &n, C &) { n.Det[0].Imposto.ICMS.CST = cst51; }, {u"766"_s, u"740"_s}},
        {"741 NFC-e ICMS shared between states", 65, [](TNFe &n, C &) { n.Det[0].Imposto.ICMS.CST = cstPart10; }, {u"741"_s}},
        {"742 NFC-e IPI", 65, [](TNFe &n, C &) { n.Det[0].Imposto.IPI.cEnq = u"999"_s; }, {u"742"_s}},
        {"743 NFC-e import tax", 65, [](TNFe &n, C &) { n.Det[0].Imposto.II.vBc = 10; }, {u"743"_s}},
        {"746 NFC-e PIS-ST", 65, [](TNFe &n, C &) { n.Det[0].Imposto.PISST.vBc = 10; }, {u"746"_s}},
        {"749 NFC-e COFINS-ST", 65, [](TNFe &n, C &) { n.Det[0].Imposto.COFINSST.vBC = 10; }, {u"749"_s}},
        {"629 commercial unit price", 55, [](TNFe &n, C &) { n.Det[0].Prod.vUnCom = 10.5; }, {u"629"_s}},
        {"630 taxable unit price", 55, [](TNFe &n, C &) { n.Det[0].Prod.vUnTrib = 10.5; }, {u"630"_s}},
        {"528 ICMS of another rate", 55,
         [](TNFe &n, C &) { n.Det[0].Imposto.ICMS.vICMS = Currency::fromString(u"3.70"_s); n.Total.ICMSTot.vICMS = n.Det[0].Imposto.ICMS.vICMS; },
         {u"528"_s}},
        {"625 SUFRAMA relief without registration", 55,
         [](TNFe &n, C &) { n.Det[0].Imposto.ICMS.motDesICMS = mdiSuframa; }, {u"625"_s}},
        {"530 ISSQN without municipal registration", 55, [](TNFe &n, C &) { n.Det[0].Imposto.ISSQN.vBC = 1; }, {u"530"_s}},
        {"287 ISSQN municipality, bad digit", 55,
         [](TNFe &n, C &) { n.Emit.IM = u"123"_s; n.Det[0].Imposto.ISSQN.cMunFG = 3549101; }, {u"287"_s}},
        {"611 GTIN invalid", 55, [](TNFe &n, C &) { n.Det[0].Prod.cEAN = kGTINErrado; }, {u"611"_s}},
        {"882 GTIN of a restricted prefix", 55, [](TNFe &n, C &) { n.Det[0].Prod.cEAN = kGTINRestrito; }, {u"882"_s}},
        {"885 GTIN without taxable GTIN", 55, [](TNFe &n, C &) { n.Det[0].Prod.cEANTrib = u"SEM GTIN"_s; }, {u"885"_s}},
        {"612 taxable GTIN invalid", 55, [](TNFe &n, C &) { n.Det[0].Prod.cEANTrib = kGTINErrado; }, {u"612"_s}},
        {"884 taxable GTIN of a restricted prefix", 55,
         [](TNFe &n, C &) { n.Det[0].Prod.cEANTrib = kGTINRestrito; }, {u"884"_s}},
        {"886 taxable GTIN without GTIN", 55, [](TNFe &n, C &) { n.Det[0].Prod.cEAN = u"SEM GTIN"_s; }, {u"886"_s}},
        {"889 GTIN missing", 55,
         [](TNFe &n, C &) { n.Det[0].Prod.cEAN.clear(); n.Det[0].Prod.cEANTrib = u"SEM GTIN"_s; }, {u"889"_s}},
        {"879 small-scale item without maker", 55, [](TNFe &n, C &) { n.Det[0].Prod.indEscala = ieNaoRelevante; }, {u"879"_s}},
        {"489 maker CNPJ invalid", 55, [](TNFe &n, C &) { n.Det[0].Prod.CNPJFab = u"34128745000153"_s; }, {u"489"_s}},
        {"854 LPG not in kilograms", 55,
         [](TNFe &n, C &) { n.Det[0].Prod.comb.cProdANP = 210203001; n.Det[0].Prod.comb.pGLP = 100; }, {u"854"_s}},
        {"877 made after the issue", 55,
         [](TNFe &n, C &) {
             // Made on 11 March, a day after the fixed clock, and expiring on 10 March 2027. The
             // expiry follows the manufacture, so 870 does not join in.
             TRastroCollectionItem &r = *n.Det[0].Prod.rastro.New();
             r.dFab = kAgora.addDays(1);
             r.dVal = kAgora.addDays(365);
         },
         {u"877"_s}},
        {"870 expires before it was made", 55,
         [](TNFe &n, C &) {
             // Made on 28 February and expired on 18 February. The manufacture lies before the
             // issue, which keeps 877 out.
             TRastroCollectionItem &r = *n.Det[0].Prod.rastro.New();
             r.dFab = kAgora.addDays(-10);
             r.dVal = kAgora.addDays(-20);
         },
         {u"870"_s}},
        {"873 medicine without tracking", 55,
         [](TNFe &n, C &) { n.Det[0].Prod.med.New()->cProdANVISA = u"1234567890123"_s; }, {u"873"_s}},
        {"461 LPG shares of another fuel", 55,
         [](TNFe &n, C &) { n.Det[0].Prod.comb.cProdANP = 320102001; n.Det[0].Prod.comb.pGLP = 10; }, {u"461"_s}},
        {"855 LPG shares not adding to 100", 55,
         [](TNFe &n, C &) {
             // The shares add up to 60 + 25 + 14.9999 = 99.9999, so a gap of 0.0001 is already
             // enough for 855. The unit is set to kilograms to avoid 854, and the product code is
             // the one used for LPG, as another fuel with a share would raise 461.
             TComb &c = n.Det[0].Prod.comb;
             c.cProdANP = 210203001;
             n.Det[0].Prod.uTrib = u"kg"_s;
             c.pGLP = 60;
             c.pGNn = 25;
             c.pGNi = Currency::fromString(u"14.9999"_s);
         },
         {u"855"_s}},

        // Totals against the items.
        {"772 interstate to the issuer's own state", 55,
         [](TNFe &n, C &) { n.Ide.idDest = doInterestadual; n.Entrega.UF = u"SP"_s; }, {u"772"_s}},
        {"531 ICMS base total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vBC = 21; }, {u"531"_s}},
        {"532 ICMS total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vICMS = 4; }, {u"532"_s}},
        {"795 relieved ICMS total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vICMSDeson = 1; }, {u"795"_s}},
        {"533 ICMS-ST base total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vBCST = 1; }, {u"533"_s}},
        {"534 ICMS-ST total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vST = 1; }, {u"534"_s}},
        {"564 products total by 0.01", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vProd = Currency::fromString(u"20.01"_s); },
         {u"564"_s}},
        {"535 freight total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vFrete = 1; }, {u"535"_s}},
        {"536 insurance total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vSeg = 1; }, {u"536"_s}},
        {"537 discount total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vDesc = 1; }, {u"537"_s}},
        {"601 import tax total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vII = 1; }, {u"601"_s}},
        {"538 IPI total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vIPI = 1; }, {u"538"_s}},
        {"602 PIS total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vPIS = 1; }, {u"602"_s}},
        {"603 COFINS total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vCOFINS = 1; }, {u"603"_s}},
        {"604 other charges total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vOutro = 1; }, {u"604"_s}},
        {"608 service PIS total", 55, [](TNFe &n, C &) { n.Total.ISSQNtot.vPIS = 1; }, {u"608"_s}},
        {"609 service COFINS total", 55, [](TNFe &n, C &) { n.Total.ISSQNtot.vCOFINS = 1; }, {u"609"_s}},
        {"861 FCP total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vFCP = 1; }, {u"861"_s}},
        {"862 FCP-ST total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vFCPST = 1; }, {u"862"_s}},
        {"862 not for the NFC-e", 65, [](TNFe &n, C &) { n.Total.ICMSTot.vFCPST = 1; }, {}},
        {"859 retained FCP-ST total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vFCPSTRet = 1; }, {u"859"_s}},
        {"863 returned IPI total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vIPIDevol = 1; }, {u"863"_s}},
        {"863 not for the NFC-e", 65, [](TNFe &n, C &) { n.Total.ICMSTot.vIPIDevol = 1; }, {}},
        {"610 note total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vNF = 21; n.pag[0].vPag = 21; }, {u"610"_s}},
        {"685 approximate taxes total", 55, [](TNFe &n, C &) { n.Total.ICMSTot.vTotTrib = 6; }, {u"685"_s}},

        // Payments.
        {"767 NFC-e 3.10 payments differ from the total", 65,
         [](TNFe &n, C &) { n.infNFe.Versao = 3.10; n.pag[0].vPag = 19; }, {u"767"_s}},
        {"899 NFC-e without payment means, once", 65,
         [](TNFe &n, C &) { n.pag[0].tPag = fpSemPagamento; n.pag.New()->tPag = fpSemPagamento; }, {u"899"_s}},
        {"865 NFC-e paid less than the total", 65, [](TNFe &n, C &) { n.pag[0].vPag = 19; }, {u"865"_s}},
        {"866 paid more without change", 55, [](TNFe &n, C &) { n.pag[0].vPag = 25; }, {u"866"_s}},
        {"869 wrong change", 55, [](TNFe &n, C &) { n.pag[0].vPag = 25; n.pag.vTroco = 4; }, {u"869"_s}},
        {"871 return paid, once per payment", 55,
         [](TNFe &n, C &) { n.Ide.finNFe = fnDevolucao; referencia(n); n.pag.New()->tPag = fpCheque; },
         {u"871"_s, u"871"_s}},
    };
    return lista;
}

// The base for the other tests: they read a code as the effect of their own change, which holds as
// long as the unchanged notes raise nothing. If this test fails, look at it before the rows of the
// tables.
TEST_F(BusinessRules, ValidNotesOfBothModelsPass)
{
    for (int modelo : {55, 65}) {
        SCOPED_TRACE(modelo);
        NotaFiscal &n = nota(modelo);
        EXPECT_TRUE(n.ValidarRegrasdeNegocios()) << n.ErroRegrasdeNegocios().toStdString();
        EXPECT_TRUE(n.ErroRegrasdeNegocios().isEmpty());
    }
}

// Runs the whole table. The result must be true exactly when a row expects no codes, and the codes
// must agree in number and order.
TEST_F(BusinessRules, EachChangeRaisesItsRules)
{
    for (const Caso &caso : casos()) {
        SCOPED_TRACE(caso.nome);
        // A new component for each row, because some changes alter its settings, such as the state
        // RJ or the SCAN emission form, and these would carry over into the following rows. The
        // clock still comes from the fixture.
        TDAZuNFe componente;
        componente.Configuracoes().WebServices().SetUF(u"SP"_s);
        componente.Configuracoes().WebServices().Ambiente = taHomologacao;
        NotaFiscal &n = componente.NotasFiscais().Add();
        n.NFe() = TNFe();
        caso.modelo == 65 ? preencheNFCe(n.NFe()) : preencheNFe(n.NFe());
        // Runs after the settings and the note are in place, so a row can override either of them.
        caso.muda(n.NFe(), componente.Configuracoes());
        EXPECT_EQ(n.ValidarRegrasdeNegocios(), caso.esperado.isEmpty());
        // Joined into one string, the comparison covers order and repeats: "253 207" differs from
        // "207 253", and "871 871" from "871". A failure prints both lists in readable form,
        // followed by the full rejection text.
        EXPECT_EQ(codigos(n.ErroRegrasdeNegocios()).join(u' ').toStdString(), caso.esperado.join(u' ').toStdString())
            << n.ErroRegrasdeNegocios().toStdString();
    }
}

// The text: the heading with the note number, one line per rule in table order, each ending in
// CR LF, and the item number closing the item rules.
TEST_F(BusinessRules, TextHasTheHeadingAndTheItemNumber)
{
    NotaFiscal &n = nota(55);
    n.NFe().Dest.xNome.clear();
    n.NFe().Det[0].Prod.NCM = u"1006"_s;
    // Differs from the item's position in the list, which is first, so the expected [nItem: 7]
    // shows that the text takes the number from the product and does not count items.
    n.NFe().Det[0].Prod.nItem = 7;
    EXPECT_FALSE(n.ValidarRegrasdeNegocios());
    // The heading carries nNF, and the recipient's rule comes before the item's. This is the text
    // of a single note and ends right after its last rule; the text of the list adds a blank line
    // after each note.
    EXPECT_EQ(n.ErroRegrasdeNegocios().toStdString(),
              "Erro(s) nas Regras de negócios da nota: 1001\r\n"
              "724-Rejeição: NF-e sem o nome do destinatário\r\n"
              "777-Rejeição: Obrigatória a informação do NCM completo [nItem: 7]\r\n");

    // Run again after the fix: the text of the last run only.
    n.NFe().Dest.xNome = u"CLIENTE"_s;
    n.NFe().Det[0].Prod.NCM = u"10063021"_s;
    EXPECT_TRUE(n.ValidarRegrasdeNegocios());
    EXPECT_TRUE(n.ErroRegrasdeNegocios().isEmpty());
}

// Validates the whole list: an empty one passes with an empty text, a valid note adds nothing, and
// notes whose texts are identical contribute one copy. Four notes, three of them failing,
// therefore give two blocks, each closed by an extra CR LF.
TEST_F(BusinessRules, ListJoinsTheTextsOfTheFailingNotesOnce)
{
    QString erros;
    EXPECT_TRUE(c.NotasFiscais().ValidarRegrasdeNegocios(erros));
    EXPECT_TRUE(erros.isEmpty());

    nota(55);
    for (int i = 0; i < 2; ++i)
        nota(55).NFe().Dest.xNome.clear(); // the same number, the same rule: the same text
    NotaFiscal &outra = nota(55);
    outra.NFe().Ide.nNF = 1002;
    // The new number is part of the key; without this call the last note would also report 502 and
    // the expected text would not match.
    rechave(outra.NFe());
    outra.NFe().Dest.EnderDest.xLgr.clear();
    EXPECT_FALSE(c.NotasFiscais().ValidarRegrasdeNegocios(erros));
    EXPECT_EQ(erros.toStdString(), "Erro(s) nas Regras de negócios da nota: 1001\r\n"
                                   "724-Rejeição: NF-e sem o nome do destinatário\r\n\r\n"
                                   "Erro(s) nas Regras de negócios da nota: 1002\r\n"
                                   "726-Rejeição: NF-e sem a informação de endereço do destinatário\r\n\r\n");
}

// Each edge: the change, and whether the rule fires.
TEST_F(BusinessRules, TolerancesAtTheirEdges)
{
    // Unlike a Caso, an edge looks at one code and ignores the others, so its change may leave the
    // rest of the note inconsistent. It takes the note alone and cannot touch the component's
    // settings.
    struct Borda {
        const char *nome;
        int modelo;
        std::function<void(TNFe &)> muda;
        const char *regra;
        bool dispara;
    };
    // Makes a change that sets three units at 3.333, which is 9.999, against the given vProd. The
    // differences are 0.001 for "10.00", 0.010 for "10.009" and 0.021 for "10.02", so 629 allows a
    // difference of exactly 0.01 and fires above it. The returned lambda outlives this call and so
    // copies the pointer, which refers to a string literal.
    auto produto = [](const char *vProd) {
        return [vProd](TNFe &n) {
            TProd &p = n.Det[0].Prod;
            p.vProd = Currency::fromString(QString::fromLatin1(vProd));
            p.vUnCom = 3.333;
            p.qCom = 3;
        };
    };
    // 2.00 of ICMS relieved on the item, and the note's total.
    auto desonerado = [](int vNF) {
        // With products of 20 and 2 relieved, the rule accepts 18, the relief subtracted, and also
        // 20, the relief left in; 19 matches neither and raises 610.
        return [vNF](TNFe &n) {
            n.Det[0].Imposto.ICMS.vICMSDeson = 2;
            n.Total.ICMSTot.vICMSDeson = 2;
            n.Total.ICMSTot.vNF = vNF;
        };
    };
    // The limits are not all alike: a note total off by 0.01 already fires while 0.009 does not,
    // but 629 and 872 let exactly 0.01 through. The 30-day row for 228 is issued at 12:05 on 8
    // February, five minutes short of 30 days before the clock. In the payment rows, 50 paid for
    // 45 needs a change of 5: none raises 866, and 4 raises 869.
    const Borda bordas[] = {
        {"629 differs by 0.001", 55, produto("10.00"), "629", false},
        {"629 differs by 0.021", 55, produto("10.02"), "629", true},
        {"629 differs by 0.01 exactly", 55, produto("10.009"), "629", false},
        {"703 issued 4 minutes ahead", 55, [](TNFe &n) { n.Ide.dEmi = kAgora.addSecs(4 * 60); }, "703", false},
        {"703 issued 6 minutes ahead", 55, [](TNFe &n) { n.Ide.dEmi = kAgora.addSecs(6 * 60); }, "703", true},
        {"228 issued 30 days before reception", 55,
         [](TNFe &n) { n.Ide.dEmi = kAgora.addSecs(5 * 60).addDays(-30); }, "228", false},
        {"228 issued 31 days before", 55, [](TNFe &n) { n.Ide.dEmi = kAgora.addDays(-31); }, "228", true},
        {"704 NFC-e issued 4 minutes ago", 65, [](TNFe &n) { n.Ide.dEmi = kAgora.addSecs(-4 * 60); }, "704", false},
        {"704 NFC-e offline issued 6 minutes ago", 65,
         [](TNFe &n) { n.Ide.dEmi = kAgora.addSecs(-6 * 60); n.Ide.tpEmis = teOffLine; n.Ide.xJust = u"Sem rede"_s; }, "704", false},
        {"711 NF-e offline", 55, [](TNFe &n) { n.Ide.tpEmis = teOffLine; n.Ide.xJust = u"Sem rede"_s; }, "711", true},
        {"701 layout 3.10", 55, [](TNFe &n) { n.infNFe.Versao = 3.10; }, "701", false},
        {"564 products total by 0.009", 55,
         [](TNFe &n) { n.Total.ICMSTot.vProd = Currency::fromString(u"20.009"_s); }, "564", false},
        {"610 total by 0.009", 55, [](TNFe &n) { n.Total.ICMSTot.vNF = Currency::fromString(u"20.009"_s); }, "610", false},
        {"610 total by 0.01", 55, [](TNFe &n) { n.Total.ICMSTot.vNF = Currency::fromString(u"20.01"_s); }, "610", true},
        {"610 relieved ICMS subtracted", 55, desonerado(18), "610", false},
        {"610 relieved ICMS left in the total", 55, desonerado(20), "610", false},
        {"610 neither", 55, desonerado(19), "610", true},
        {"610 skipped for an import", 55,
         [](TNFe &n) { n.Det[0].Prod.CFOP = u"3102"_s; n.Total.ICMSTot.vNF = 99; }, "610", false},
        {"610 direct billing leaves ICMS-ST out", 55,
         [](TNFe &n) {
             // The item and the total both carry 3 of ICMS-ST while vNF stays at 20. For direct
             // billing 20 is the expected total; the next row has the same amounts without that
             // operation type, expects 23 and so fires.
             n.Det[0].Prod.veicProd.tpOP = toFaturamentoDireto;
             n.Det[0].Imposto.ICMS.vICMSST = 3;
             n.Total.ICMSTot.vST = 3;
         },
         "610", false},
        {"610 ICMS-ST counts otherwise", 55,
         [](TNFe &n) { n.Det[0].Imposto.ICMS.vICMSST = 3; n.Total.ICMSTot.vST = 3; }, "610", true},
        {"855 LPG 60 + 25 + 15", 55,
         [](TNFe &n) {
             // These shares add up to exactly 100, the counterpart of the 99.9999 in the table row
             // that raises 855.
             TComb &c = n.Det[0].Prod.comb;
             c.cProdANP = 210203001;
             n.Det[0].Prod.uTrib = u"KG"_s;
             c.pGLP = 60;
             c.pGNn = 25;
             c.pGNi = 15;
         },
         "855", false},
        {"866 NFC-e paid 50 for 45 with change 5", 65,
         [](TNFe &n) { n.Total.ICMSTot.vNF = 45; n.pag[0].vPag = 50; n.pag.vTroco = 5; }, "866", false},
        {"869 NFC-e paid 50 for 45 with change 5", 65,
         [](TNFe &n) { n.Total.ICMSTot.vNF = 45; n.pag[0].vPag = 50; n.pag.vTroco = 5; }, "869", false},
        {"865 NFC-e paid 50 for 45 with change 5", 65,
         [](TNFe &n) { n.Total.ICMSTot.vNF = 45; n.pag[0].vPag = 50; n.pag.vTroco = 5; }, "865", false},
        {"866 NFC-e paid 50 for 45 without change", 65,
         [](TNFe &n) { n.Total.ICMSTot.vNF = 45; n.pag[0].vPag = 50; }, "866", true},
        {"869 NFC-e paid 50 for 45 with change 4", 65,
         [](TNFe &n) { n.Total.ICMSTot.vNF = 45; n.pag[0].vPag = 50; n.pag.vTroco = 4; }, "869", true},
        {"872 instalments 0.01 off the net value", 55,
         [](TNFe &n) {
             // The helper sets the net value to 20 and the instalment is then moved to 20.01, so
             // the difference is exactly the 0.01 that 872 still accepts.
             comDuplicatas(n, {{10, 20}});
             n.Cobr.Dup[0].vDup = Currency::fromString(u"20.01"_s);
         },
         "872", false},
        {"725 NFC-e CFOP 5405", 65, [](TNFe &n) { n.Det[0].Prod.CFOP = u"5405"_s; }, "725", false},
        {"509 recipient abroad with 9999999", 55,
         [](TNFe &n) {
             // The same recipient abroad as in the 509 row of the table, with the municipality now
             // set to 9999999.
             n.Ide.idDest = doExterior;
             n.Dest.CNPJCPF.clear();
             n.Dest.EnderDest.UF = u"EX"_s;
             n.Dest.EnderDest.cMun = 9999999;
         },
         "509", false},
        {"509 domestic recipient with a bad municipality digit", 55,
         [](TNFe &n) { n.Dest.EnderDest.cMun = 3522306; }, "509", false},
        {"772 fuel consumed in another state", 55,
         [](TNFe &n) {
             // The delivery in São Paulo is what raises 772 in the table; with a fuel item
             // consumed in another state added, the same interstate note does not raise it.
             n.Ide.idDest = doInterestadual;
             n.Entrega.UF = u"SP"_s;
             n.Det[0].Prod.comb.cProdANP = 320102001;
             n.Det[0].Prod.comb.UFcons = u"RJ"_s;
         },
         "772", false},
        // No state is listed as forbidding home delivery.
        {"785 NFC-e home delivery", 65,
         [](TNFe &n) {
             // Address and carrier are both given, which also meets the conditions behind 786 and
             // 787.
             n.Ide.indPres = pcEntregaDomicilio;
             n.Dest.EnderDest.xLgr = u"Rua Ema"_s;
             n.Transp.Transporta.CNPJCPF = u"56382230000117"_s;
             n.Transp.Transporta.xNome = u"TRANSP"_s;
         },
         "785", false},
        // The reader keeps a code of zeros as -2; the key built from it has 00000000.
        {"502 reader's zero code", 55, [](TNFe &n) { n.Ide.cNF = -2; rechave(n); }, "502", false},
    };
    // The edges share the fixture's component, and its list grows by one note per round. This does
    // no harm, as each note is validated by itself and no edge changes the settings.
    for (const Borda &b : bordas) {
        SCOPED_TRACE(b.nome);
        NotaFiscal &n = nota(b.modelo);
        b.muda(n.NFe());
        // The result is ignored on purpose, since other rules may fire as well: the 629 edges, for
        // example, leave a products total of 20 beside an item of about 10.
        n.ValidarRegrasdeNegocios();
        EXPECT_EQ(codigos(n.ErroRegrasdeNegocios()).contains(QString::fromLatin1(b.regra)), b.dispara)
            << n.ErroRegrasdeNegocios().toStdString();
    }
}

// A service item: a short NCM is allowed, its value stays out of the products total, and its PIS
// and COFINS are checked against the service totals.
TEST_F(BusinessRules, ServiceItemGoesToTheServiceTotals)
{
    NotaFiscal &n = nota(55);
    TNFe &m = n.NFe();
    TDetCollectionItem &s = *m.Det.New();
    s.Prod.nItem = 2;
    // Both codes say SEM GTIN, because one without the other raises 885 or 886.
    s.Prod.cEAN = s.Prod.cEANTrib = u"SEM GTIN"_s;
    // The short code passes here, whereas 1006 on the goods item raises 777.
    s.Prod.NCM = u"00"_s;
    s.Prod.CFOP = u"5933"_s;
    s.Prod.qCom = s.Prod.qTrib = 1;
    s.Prod.vUnCom = s.Prod.vUnTrib = 30;
    s.Prod.vProd = 30;
    s.Imposto.ICMS.CST = cst41;
    s.Imposto.PIS.vPIS = 1;
    s.Imposto.COFINS.vCOFINS = 2;
    m.Emit.IM = u"123456"_s;
    m.Total.ISSQNtot.vServ = 30;
    // The service's PIS of 1 and COFINS of 2 go here, while the ICMS totals keep the 0.33 and 1.52
    // of the goods item. Left at zero, these would raise 608 and 609.
    m.Total.ISSQNtot.vPIS = 1;
    m.Total.ISSQNtot.vCOFINS = 2;
    // 20 of goods plus 30 of service; vProd in the totals stays at 20. The payment follows the new
    // total.
    m.Total.ICMSTot.vNF = 50;
    m.pag[0].vPag = 50;
    EXPECT_TRUE(n.ValidarRegrasdeNegocios()) << n.ErroRegrasdeNegocios().toStdString();

    // An item out of the total keeps its freight in the sums but not its ICMS.
    TDetCollectionItem &fora = *m.Det.New();
    // Copies the first item with its value of 20. The copy has to come first, since it would
    // overwrite the number, the total mark and the freight set below.
    fora.Prod = m.Det[0].Prod;
    fora.Prod.nItem = 3;
    fora.Prod.IndTot = itNaoSomaTotalNFe;
    fora.Prod.vFrete = 5;
    // A base of 20 and a tax of 3.60 are put on the item while the ICMS totals stay as they were,
    // so the second validation passes only if this item's ICMS is left out of the sums.
    fora.Imposto.ICMS = m.Det[0].Imposto.ICMS;
    m.Total.ICMSTot.vFrete = 5;
    // 50 from before plus the freight of 5. The item's own 20 is not added, as it is marked to
    // stay out of the total.
    m.Total.ICMSTot.vNF = 55;
    m.pag[0].vPag = 55;
    EXPECT_TRUE(n.ValidarRegrasdeNegocios()) << n.ErroRegrasdeNegocios().toStdString();
}

// The published authorised notes, each checked as the authority did: the clock at its reception
// time, the component set to its issuer's state and its environment. They pass, except one whose
// first item carries a GTIN with a wrong check digit and an unassigned prefix ("7997846900945",
// beside "7897846900945" as its taxable GTIN): authorised in August 2018, before the authority
// checked GTINs, it fails the GTIN rules now.
TEST_F(BusinessRules, PublishedAuthorisedNotesPass)
{
    // The folder of the sample notes comes from a macro given by the build, which must expand to a
    // string literal.
    const QDir pasta(QStringLiteral(RIDA_AMOSTRAS_NFE));
    const QStringList arquivos = pasta.entryList({u"*-nfe.xml"_s}, QDir::Files, QDir::Name);
    // Without this, a wrong or empty folder would let the test pass having checked nothing.
    ASSERT_FALSE(arquivos.isEmpty());
    // Keyed by file name, with the codes in the order they are reported. For 7997846900945 the
    // weighted sum of the first twelve digits is 138, which calls for a 2 and not a 5; for
    // 7897846900945 it is 135, which does call for 5, so the taxable GTIN raises nothing.
    const QMap<QString, QStringList> excecoes{
        {u"35180834128745000152550010000476861118934859-nfe.xml"_s, {u"611"_s, u"882"_s}}};
    for (const QString &arquivo : arquivos) {
        SCOPED_TRACE(arquivo.toStdString());
        TDAZuNFe componente;
        // The note has to be loaded before the settings, which are taken from its own state and
        // environment. A file that cannot be read ends the whole test here, not just its round.
        ASSERT_TRUE(componente.NotasFiscais().LoadFromFile(pasta.filePath(arquivo)));
        NotaFiscal &n = componente.NotasFiscais()[0];
        const TNFe &m = n.NFe();
        // The issuer's state and the note's environment replace the fixed values of the other
        // tests; with those, notes from other states would raise 226 and production notes 252.
        componente.Configuracoes().WebServices().SetUF(CodigoUFToUF(m.Ide.cUF));
        componente.Configuracoes().WebServices().Ambiente = m.Ide.tpAmb;
        // The reception time as the authority wrote it, in the issuer's zone like the note's times.
        base::ClockOverride recepcao(m.procNFe.dhRecbto);
        // A file that is not in the map gets an empty list, which means that it must pass.
        const QStringList esperado = excecoes.value(arquivo);
        EXPECT_EQ(n.ValidarRegrasdeNegocios(), esperado.isEmpty());
        EXPECT_EQ(codigos(n.ErroRegrasdeNegocios()), esperado) << n.ErroRegrasdeNegocios().toStdString();
        if (!esperado.isEmpty()) {
            // Runs for each file listed as an exception and expects 611 on its first item, so an
            // exception added for another rule would need this check changed.
            EXPECT_TRUE(n.ErroRegrasdeNegocios().contains(u"611-Rejeição: GTIN (cEAN) inválido [nItem: 1]\r\n"_s));
        }
    }
}

} // namespace
