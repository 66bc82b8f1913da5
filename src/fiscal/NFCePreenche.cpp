// The document of a stored receipt: identification, issuer, recipient, items with their taxes,
// totals, payments and additional information, filled into the fiscal module's component.
#include "fiscal/PreenchimentoNFCe.h"

#include "fiscal/NFCe.h"

#include "fiscal/DmNFe.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/nfe/NotasFiscais.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"

using namespace dfe;

namespace fiscal {

using base::Currency;
using core::campo;
using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

// The text without blanks, parentheses, commas, hyphens, full stops and slashes.
QString digitos(QString texto)
{
    // Only these characters are dropped. "12.345-6" becomes "123456", but letters stay, so
    // "ISENTO" passes through whole.
    static const QString fora = u" (),-./"_s;
    texto.removeIf([](QChar c) { return fora.contains(c); });
    return texto;
}

// For fields where an unusable value may be left as zero. "01000-000" gives 1000000, since an int
// keeps no leading zero; blank text, letters or a number too big for an int give 0.
int numeroOuZero(const QString &texto)
{
    bool ok = false;
    const int n = digitos(texto).toInt(&ok);
    return ok ? n : 0;
}

// The strict counterpart of numeroOuZero, for values the receipt cannot go without. Only blanks at
// the ends are forgiven: "12-3" or an empty text throws, naming the field in oQue.
int numeroDe(const QString &texto, const QString &oQue)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um número válido para %2"_s.arg(texto, oQue));
    return n;
}

// Trimmed because the callers compare codes and flags whole: "S " would not equal "S".
QString textoDe(db::Query &q, const char *coluna)
{
    return campo(q, coluna).asString().trimmed();
}

Currency valorDe(db::Query &q, const char *coluna)
{
    return campo(q, coluna).asCurrency();
}

// The situation codes a receipt may declare; any other code refuses the receipt with its item,
// since replacing it would change the tax situation the shop declares.
const QStringList kCstIcms{u"00"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"41"_s, u"50"_s,
                           u"51"_s, u"60"_s, u"70"_s, u"90"_s};
// Checked when the company's CRT is 1 or 4; kCstIcms serves the other regimes. Codes are compared
// as text, so leading zeros count.
const QStringList kCsosn{u"101"_s, u"102"_s, u"103"_s, u"201"_s, u"202"_s,
                         u"203"_s, u"300"_s, u"400"_s, u"500"_s, u"900"_s};
// One list serves both PIS and COFINS. A code outside it, such as "50", refuses the receipt.
const QStringList kCstPisCofins{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s,
                                u"07"_s, u"08"_s, u"09"_s, u"49"_s, u"99"_s};

// Builds the error and leaves the throw to the caller. Item number and product are named so that
// the user can find the row to correct.
base::Error codigoRecusado(const QString &oQue, const QString &codigo, int item, const QString &produto)
{
    return base::Error(u"%1 \"%2\" do item %3 (produto %4) não é aceito na NFC-e."_s.arg(oQue, codigo)
                           .arg(item)
                           .arg(produto));
}

// xPag is the description sent along with the means of payment; nullptr means that none is set.
struct MeioPagamento {
    TpcnFormaPagamento tPag;
    const char *xPag;
};

// Every payment kind of the payment forms has its means of payment: none falls out of the
// document, so the payments always add up to what the consumer paid.
MeioPagamento meioDoTipo(const QString &tipo)
{
    // Only the first letter counts, in either case: "d" and "Dinheiro" both give cash. A blank
    // type becomes 0 and falls to the default.
    switch (tipo.isEmpty() ? char16_t(0) : tipo.at(0).toUpper().unicode()) {
    case 'D': return {fpDinheiro, nullptr};
    case 'Q': return {fpCheque, nullptr};
    case 'C':
    case 'A': return {fpCartaoCredito, nullptr}; // A: the card charged through TEF
    case 'E': return {fpCartaoDebito, nullptr};
    case 'F': return {fpCreditoLoja, nullptr};
    case 'R': return {fpValeRefeicao, nullptr};
    case 'P': return {fpValePresente, nullptr};
    case 'O': return {fpValeCombustivel, nullptr};
    case 'B': return {fpBoletoBancario, nullptr};
    case 'I': return {fpPagamentoInstantaneoEstatico, nullptr};
    case 'X': return {fpDepositoBancario, nullptr};
    default: return {fpOutro, "OUTROS"}; // T, N, V and any other letter
    }
}

} // namespace

// Fills the form's current receipt. The total shown in the form's dataset goes along so that
// preenchePagamentos can tell whether it still matches the stored one; with no row open it is
// zero.
void TfrmNFCe::PreencheNFCe(const QString &Numero)
{
    OpcoesNFCe o;
    o.Numero = Numero;
    o.TotalComparado = qryNFCe.active() && !qryNFCe.isEmpty() ? campo(qryNFCe, "TOTAL").asCurrency() : Currency();
    PreenchimentoNFCe(m_dados, m_nfe).Preenche(CodigoAtual(), o);
}

// The queries are only tied to the connection here. Preenche opens them, and until then the
// company, parameter and terminal readers have no row to read.
PreenchimentoNFCe::PreenchimentoNFCe(core::TDados &dados, TdmNFe &nfe)
    : m_dados(dados), m_nfe(nfe), m_empresa(dados.Conexao), m_parametros(dados.Conexao), m_terminal(dados.Conexao)
{
}

QString PreenchimentoNFCe::empresa(const char *coluna)
{
    // A column the database does not have yet (a setting newer than the shop's schema) reads as
    // blank, its default.
    db::Field *f = !m_empresa.isEmpty() ? m_empresa.findField(QString::fromLatin1(coluna)) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

// A missing parameter row reads as blank. Unlike empresa, this does not look first whether the
// column exists, so a setting newer than the schema needs that check added.
QString PreenchimentoNFCe::parametro(const char *coluna)
{
    return !m_parametros.isEmpty() ? campo(m_parametros, coluna).asString().trimmed() : QString();
}

QString PreenchimentoNFCe::terminalCampo(const char *coluna)
{
    return !m_terminal.isEmpty() ? campo(m_terminal, coluna).asString().trimmed() : QString();
}

// Fills one new note from the receipt with the given CODIGO. The order matters: the settings rows
// are opened first, the note is added, the recipient is filled before the items, the items before
// the totals, and the XML is generated last.
void PreenchimentoNFCe::Preenche(int codigo, const OpcoesNFCe &opcoes)
{
    // Kept as a member because preencheItens and preenchePagamentos read the options from there.
    m_opcoes = opcoes;
    const QString &Numero = opcoes.Numero;
    try {
        m_empresa.setSql(u"select * from EMPRESA where CODIGO = :ID"_s);
        m_empresa.paramByName(u"ID"_s).setAsInteger(m_dados.idEmpresa);
        m_empresa.open();
        m_parametros.setSql(u"select * from VENDAS_PARAMETROS where EMPRESA = :ID"_s);
        m_parametros.paramByName(u"ID"_s).setAsInteger(m_dados.idEmpresa);
        m_parametros.open();
        m_terminal.setSql(u"select * from VENDAS_TERMINAIS where NOME = :NOME"_s);
        m_terminal.paramByName(u"NOME"_s).setAsString(m_dados.nometerminal);
        m_terminal.open();
        db::Query nfce(m_dados.Conexao);
        nfce.setSql(u"select * from NFCE_MASTER where CODIGO = :COD"_s);
        nfce.paramByName(u"COD"_s).setAsInteger(codigo);
        nfce.open();
        // Checked before a note is added, so an unknown code leaves no empty note in the
        // component.
        if (nfce.isEmpty())
            throw base::Error(u"NFC-e %1 não encontrada."_s.arg(codigo));
        const Currency total = valorDe(nfce, "TOTAL");

        // The new note goes to the end of the component's list. preencheItens and
        // preenchePagamentos fetch it again as the last one, so no other note may be added before
        // they have run.
        nfe::NotaFiscal &nota = m_nfe.DAZuNFe.NotasFiscais().Add();
        TNFe &n = nota.NFe();

        TIde &ide = n.Ide;
        // The code was drawn when the receipt was stored; reading it back keeps it the same each
        // time the document is filled.
        ide.cNF = numeroOuZero(textoDe(nfce, "CNF"));
        ide.natOp = u"VENDA"_s;
        ide.indPag = ipVista;
        ide.modelo = parametro("TIPO_APLICATIVO") == u"S"_s ? 59 : 65;
        // The receipt's own series: the number belongs to it, whichever terminal sends it now.
        const QString serie = textoDe(nfce, "SERIE").isEmpty() ? terminalCampo("SERIE") : textoDe(nfce, "SERIE");
        // A series that is not a number stops the filling here instead of going out as 0.
        ide.serie = numeroDe(serie, u"a série"_s);
        // The number is the caller's text from the options, not the NUMERO column of the row read
        // above.
        ide.nNF = numeroDe(Numero, u"o número"_s);
        // The moment of filling is declared as the issue time; DATA_EMISSAO of the stored row is
        // not used.
        ide.dEmi = base::Clock::now();
        ide.tpNF = tnSaida;
        ide.tpEmis = teNormal;
        // Offline issue needs all three together: the type, the time contingency began and the
        // reason.
        if (opcoes.Contingencia) {
            ide.tpEmis = teOffLine;
            ide.dhCont = base::Clock::now();
            ide.xJust = u"Problema de conexão Internet"_s;
        }
        // Any number but 0 selects the test environment. A 0, a blank or a text that is not a
        // number selects production, so a missing parameter row means production too.
        ide.tpAmb = parametro("AMBIENTE").toInt() != 0 ? taHomologacao : taProducao;
        ide.cUF = empresa("ID_UF").toInt();
        ide.cMunFG = empresa("ID_CIDADE").toInt();
        ide.finNFe = fnNormal;
        ide.tpImp = tiNFCe;
        ide.indFinal = cfConsumidorFinal;
        ide.indPres = pcPresencial;

        TEmit &e = n.Emit;
        e.CNPJCPF = digitos(empresa("CNPJ"));
        e.IE = digitos(empresa("IE"));
        e.xNome = empresa("RAZAO");
        e.xFant = empresa("FANTASIA");
        e.EnderEmit.xLgr = empresa("ENDERECO");
        e.EnderEmit.nro = empresa("NUMERO");
        e.EnderEmit.xCpl = empresa("COMPLEMENTO");
        e.EnderEmit.xBairro = empresa("BAIRRO");
        e.EnderEmit.cMun = empresa("ID_CIDADE").toInt();
        e.EnderEmit.xMun = empresa("CIDADE");
        e.EnderEmit.UF = empresa("UF");
        e.EnderEmit.CEP = numeroOuZero(empresa("CEP"));
        e.EnderEmit.fone = digitos(empresa("FONE"));
        e.EnderEmit.cPais = 1058;
        e.EnderEmit.xPais = u"BRASIL"_s;
        e.IM = empresa("IM");
        e.IEST.clear();
        // Kept in a variable because the tax regime is needed again below to choose between CST
        // and CSOSN. Any other code sets no CRT here.
        const QString crt = empresa("CRT");
        if (crt == u"1"_s)
            e.CRT = crtSimplesNacional;
        else if (crt == u"2"_s)
            e.CRT = crtSimplesExcessoReceita;
        else if (crt == u"3"_s)
            e.CRT = crtRegimeNormal;
        else if (crt == u"4"_s)
            e.CRT = crtMEI;

        db::Query pessoa(m_dados.Conexao);
        pessoa.setSql(u"select * from PESSOA where CODIGO = :C"_s);
        pessoa.paramByName(u"C"_s).setAsInteger(campo(nfce, "ID_CLIENTE").asInteger());
        pessoa.open();
        TDest &d = n.Dest;
        // The document typed on the receipt is used for both kinds of recipient; the one in the
        // customer's own record is not read.
        const QString cpfNota = digitos(textoDe(nfce, "CPF_NOTA"));
        const bool padrao = campo(nfce, "ID_CLIENTE").asInteger() == parametro("CLIENTE_PADRAO").toInt();
        // The default customer, or one whose record is gone, is declared as a final consumer
        // located in the company's own city and state. A name in the record still replaces the
        // general one.
        if (padrao || pessoa.isEmpty()) {
            d.CNPJCPF = cpfNota;
            d.xNome = u"CONSUMIDOR FINAL"_s;
            if (!pessoa.isEmpty() && !textoDe(pessoa, "RAZAO").isEmpty())
                d.xNome = textoDe(pessoa, "RAZAO");
            d.EnderDest.cMun = empresa("ID_CIDADE").toInt();
            d.EnderDest.xMun = empresa("CIDADE");
            d.EnderDest.UF = empresa("UF");
        } else {
            d.CNPJCPF = cpfNota;
            d.xNome = textoDe(pessoa, "RAZAO");
            d.EnderDest.fone = digitos(textoDe(pessoa, "FONE1"));
            d.EnderDest.CEP = numeroOuZero(textoDe(pessoa, "CEP"));
            d.EnderDest.xLgr = textoDe(pessoa, "ENDERECO");
            d.EnderDest.nro = textoDe(pessoa, "NUMERO");
            d.EnderDest.xBairro = textoDe(pessoa, "BAIRRO");
            d.EnderDest.cMun = int(campo(pessoa, "CODMUN").asInteger());
            d.EnderDest.xMun = textoDe(pessoa, "MUNICIPIO");
            d.EnderDest.UF = textoDe(pessoa, "UF");
        }
        d.EnderDest.cPais = 1058;
        d.EnderDest.xPais = u"BRASIL"_s;
        d.ISUF.clear();
        d.indIEDest = inNaoContribuinte;

        // CRT 1 and 4 declare their items by CSOSN. All others, including 2 and a blank CRT, go by
        // CST.
        const bool normal = crt != u"1"_s && crt != u"4"_s;
        QString infAdFisco;
        Currency desonerado;
        // Must come before the totals: the loop over the items adds up desonerado, which goes into
        // vICMSDeson just below, and sets infAdFisco for the end.
        preencheItens(codigo, normal, infAdFisco, desonerado);

        TICMSTot &t = n.Total.ICMSTot;
        // The totals are taken from the master row, not added up from the items; only the relieved
        // ICMS is summed while the items are filled. The stored row must therefore have been
        // recalculated after its last change.
        t.vTotTrib = valorDe(nfce, "TRIB_FED") + valorDe(nfce, "TRIB_EST") + valorDe(nfce, "TRIB_IMP") +
                     valorDe(nfce, "TRIB_MUN");
        t.vBC = valorDe(nfce, "BASEICMS");
        t.vICMS = valorDe(nfce, "TOTALICMS");
        t.vICMSDeson = desonerado;
        t.vProd = valorDe(nfce, "SUBTOTAL");
        t.vDesc = valorDe(nfce, "DESCONTO");
        t.vOutro = valorDe(nfce, "OUTROS");
        t.vPIS = valorDe(nfce, "TOTALICMSPIS");
        t.vCOFINS = valorDe(nfce, "TOTALICMSCOFINS");
        t.vNF = total;
        n.Transp.modFrete = mfSemFrete;

        // Gets the stored total, which is also the note's vNF, so that the payments and the change
        // are measured against the same value.
        preenchePagamentos(codigo, total);

        if (empresa("RESPONSAVEL_TECNICO") == u"S"_s) {
            db::Query config(m_dados.Conexao);
            config.setSql(u"select first 1 * from CONFIG"_s);
            config.open();
            // Without a CONFIG row the group of the technical contact is left blank and the
            // receipt goes on.
            if (!config.isEmpty()) {
                n.infRespTec.CNPJ = digitos(textoDe(config, "CNPJ"));
                n.infRespTec.xContato = textoDe(config, "CONTATO");
                n.infRespTec.email = textoDe(config, "EMAIL_SUPORTE");
                n.infRespTec.fone = digitos(textoDe(config, "FONE1"));
            }
        }
        const QString tipoImpressora = terminalCampo("TIPOIMPRESSORA");
        // The printed layout shows three tax shares for these printer types. The tax on imports is
        // joined to the federal one, so 3.00 and 1.00 print as 4.00 and the three shares still add
        // up to vTotTrib.
        if (tipoImpressora == u"1"_s || tipoImpressora == u"2"_s) {
            docprint::TDAZuDFeDANFeReport &layout = m_nfe.LayoutAtual();
            layout.vTribFed = valorDe(nfce, "TRIB_FED") + valorDe(nfce, "TRIB_IMP");
            layout.vTribEst = valorDe(nfce, "TRIB_EST");
            layout.vTribMun = valorDe(nfce, "TRIB_MUN");
        }
        // A lone line break is no information: the text is what the receipt and the company hold.
        n.InfAdic.infCpl = (textoDe(nfce, "OBSERVACOES") + u"\r\n"_s + empresa("OBSNFCE")).trimmed();
        n.InfAdic.infAdFisco = infAdFisco;
        // Comes last because the XML is made from the fields filled above; a value set afterwards
        // would not be in it.
        nota.GerarXML();
    } catch (const std::exception &erro) {
        // Whatever derives from std::exception leaves as a base::Error with the same prefix, so
        // callers have one type to catch. Our own errors keep their Unicode message; the others
        // are read in the local encoding.
        const base::Error *b = dynamic_cast<const base::Error *>(&erro);
        throw base::Error(u"Erro:"_s + (b ? b->message() : QString::fromLocal8Bit(erro.what())));
    }
}

// Adds one item to the last note for each stored line. desonerado is added to and infAdFisco is
// only ever set, so the caller passes them in as zero and blank.
void PreenchimentoNFCe::preencheItens(int codigo, bool normal, QString &infAdFisco, Currency &desonerado)
{
    TNFe &n = m_nfe.DAZuNFe.NotasFiscais()[m_nfe.DAZuNFe.NotasFiscais().Count() - 1].NFe();
    db::Query itens(m_dados.Conexao);
    // The left join keeps an item whose product has since been removed; its product columns are
    // then null. NCM, CFOP, tax codes and amounts come from the receipt's own lines, so a later
    // change to the product does not alter those.
    itens.setSql(u"select d.*, p.DESCRICAO, p.COD_BENEFICIO, p.ORIGEM, p.MOTIVO_DESONERACAO, p.COMBUSTIVEL, "
                 "p.ANP, p.GLP, p.GNN, p.GNI, p.PESO_LIQ from NFCE_DETALHE d "
                 "left join PRODUTO p on p.CODIGO = d.ID_PRODUTO where d.FKVENDA = :COD order by d.CODIGO"_s);
    itens.paramByName(u"COD"_s).setAsInteger(codigo);
    itens.open();
    const bool informarGtin = empresa("INFORMAR_GTIN") == u"S"_s;
    // The company's own text goes first; the option's default is used only when that is blank.
    QString textoCst20 = empresa("TEXTO_CREDITO_PRESUMIDO");
    if (textoCst20.isEmpty())
        textoCst20 = m_opcoes.TextoCst20Padrao;
    for (itens.first(); !itens.eof(); itens.next()) {
        TDetCollectionItem &det = *n.Det.New();
        TProd &p = det.Prod;
        const int nItem = int(campo(itens, "ITEM").asInteger());
        const QString produto = textoDe(itens, "ID_PRODUTO");
        p.nItem = nItem;
        p.cProd = produto;
        p.xProd = textoDe(itens, "DESCRICAO");
        p.NCM = textoDe(itens, "NCM");
        p.EXTIPI.clear();
        p.CFOP = textoDe(itens, "CFOP");
        p.uCom = p.uTrib = textoDe(itens, "UNIDADE");
        p.qCom = p.qTrib = valorDe(itens, "QTD");
        // The commercial price is rounded to cents and the taxable one keeps its decimals: a PRECO
        // of 1.2345 gives 1.23 and 1.2345.
        p.vUnCom = valorDe(itens, "PRECO").round(2).toDouble();
        p.vUnTrib = valorDe(itens, "PRECO").toDouble();
        p.vProd = valorDe(itens, "VALOR_ITEM").round(2);
        p.vDesc = valorDe(itens, "VDESCONTO");
        p.vOutro = valorDe(itens, "OUTROS");
        p.CEST = textoDe(itens, "CEST");
        // A barcode is sent only when it is a valid GTIN, as it is; anything else is no GTIN.
        const QString barra = textoDe(itens, "COD_BARRA");
        p.cEAN = p.cEANTrib = u"SEM GTIN"_s;
        if (informarGtin && barra != u"SEM GTIN"_s && barra != u"777"_s && !barra.isEmpty() &&
            core::TDados::ValidaGTIN(barra))
            p.cEAN = p.cEANTrib = barra;
        p.cBenef = textoDe(itens, "COD_BENEFICIO");
        if (textoDe(itens, "COMBUSTIVEL") == u"S"_s) {
            p.comb.cProdANP = textoDe(itens, "ANP").toInt();
            p.comb.descANP = textoDe(itens, "DESCRICAO");
            // Takes the state from the recipient, which is why Preenche fills Dest before the
            // items.
            p.comb.UFcons = n.Dest.EnderDest.UF;
            p.comb.pGLP = valorDe(itens, "GLP");
            p.comb.pGNn = valorDe(itens, "GNN");
            p.comb.pGNi = valorDe(itens, "GNI");
            p.comb.vPart = valorDe(itens, "PESO_LIQ");
        }
        TImposto &imp = det.Imposto;
        imp.vTotTrib = valorDe(itens, "TRIB_MUN") + valorDe(itens, "TRIB_IMP") + valorDe(itens, "TRIB_EST") +
                       valorDe(itens, "TRIB_FED");
        // A benefit code on the product means relieved ICMS, so the reason and the amount are
        // worked out only for those items.
        if (!p.cBenef.isEmpty()) {
            // The rate is asked for with the company's state on both sides, that is, for a sale
            // within the state, and turned into a fraction: 18 becomes 0.18.
            const Currency r = m_dados.BuscaIcms(QString(), empresa("UF"), empresa("UF")) / 100;
            bool ok = false;
            imp.ICMS.motDesICMS = StrToMotivoDesoneracaoICMS(ok, textoDe(itens, "MOTIVO_DESONERACAO"));
            // A rate of 100 would make the divisor below zero.
            if (r != 1) {
                // TOTAL is treated as the price with the tax already taken off. The division
                // restores the full price and the product gives its tax: 82.00 / 0.82 is 100.00,
                // and 0.18 of that is 18.00.
                imp.ICMS.vICMSDeson = (valorDe(itens, "TOTAL") / (Currency(1) - r) * r).round(2);
                desonerado += imp.ICMS.vICMSDeson;
            }
        }
        // A blank origin, or one outside 0 to 8, counts as national. The range is checked before
        // the cast so that no value outside the enumeration is made.
        const int origem = textoDe(itens, "ORIGEM").toInt();
        imp.ICMS.orig = origem >= 0 && origem <= 8 && !textoDe(itens, "ORIGEM").isEmpty()
                            ? TpcnOrigemMercadoria(origem)
                            : oeNacional;
        imp.ICMS.modBCST = dbisMargemValorAgregado;
        imp.ICMS.modBC = dbiValorOperacao;
        if (normal) {
            // The stored CST has the origin as its first digit, so the two after it are the code:
            // "060" gives "60". A value stored with two digits, such as "60", leaves only "0" and
            // is refused below.
            const QString cst = textoDe(itens, "CST").mid(1, 2);
            bool ok = false;
            const TpcnCSTIcms valor = StrToCSTIcms(ok, cst);
            // The code must be on the list above and also be known to the conversion. The message
            // shows the CST as stored, with its origin digit.
            if (!kCstIcms.contains(cst) || !ok)
                throw codigoRecusado(u"CST do ICMS"_s, textoDe(itens, "CST"), nItem, produto);
            imp.ICMS.CST = valor;
            // Assigned, not appended, so several items with code 20 still give the text once.
            if (cst == u"20"_s && !textoCst20.isEmpty())
                infAdFisco = textoCst20;
            imp.ICMS.vBC = valorDe(itens, "BASE_ICMS");
            imp.ICMS.pICMS = valorDe(itens, "ALIQ_ICMS");
            imp.ICMS.vICMS = valorDe(itens, "VALOR_ICMS");
            // With this option the tax is worked out again from base and rate instead of using the
            // stored VALOR_ICMS: 70.00 at 18 gives 12.60.
            if (cst == u"20"_s && m_opcoes.ReducaoCst20) {
                imp.ICMS.pRedBC = valorDe(itens, "REDUCAO_BASE");
                imp.ICMS.vICMS = (imp.ICMS.pICMS * imp.ICMS.vBC / 100).round(2);
            }
        } else {
            QString csosn = textoDe(itens, "CSOSN");
            // Replaced before the check and only in the document; the stored line keeps 101.
            if (csosn == u"101"_s && m_opcoes.Csosn101Como102)
                csosn = u"102"_s;
            bool ok = false;
            const TpcnCSOSNIcms valor = StrToCSOSNIcms(ok, csosn);
            if (!kCsosn.contains(csosn) || !ok)
                throw codigoRecusado(u"CSOSN"_s, csosn, nItem, produto);
            imp.ICMS.CSOSN = valor;
        }
        // These codes are compared whole, as they carry no origin digit, and the two may differ
        // from each other on a stored line.
        const QString cstPis = textoDe(itens, "CST_PIS"), cstCofins = textoDe(itens, "CST_COFINS");
        bool ok = false;
        imp.PIS.CST = StrToCSTPis(ok, cstPis);
        if (!kCstPisCofins.contains(cstPis) || !ok)
            throw codigoRecusado(u"CST do PIS"_s, cstPis, nItem, produto);
        imp.PIS.vBC = valorDe(itens, "BASE_PIS_ICMS");
        imp.PIS.pPIS = valorDe(itens, "ALIQ_PIS_ICMS");
        imp.PIS.vPIS = valorDe(itens, "VALOR_PIS_ICMS");
        imp.COFINS.CST = StrToCSTCofins(ok, cstCofins);
        if (!kCstPisCofins.contains(cstCofins) || !ok)
            throw codigoRecusado(u"CST da COFINS"_s, cstCofins, nItem, produto);
        imp.COFINS.vBC = valorDe(itens, "BASE_COFINS_ICMS");
        imp.COFINS.pCOFINS = valorDe(itens, "ALIQ_COFINS_ICMS");
        imp.COFINS.vCOFINS = valorDe(itens, "VALOR_COFINS_ICMS");
    }
}

// Declares the payments of the linked sale when they still fit the receipt, otherwise a single
// cash payment of the total. The change is worked out at the end from whichever was declared.
void PreenchimentoNFCe::preenchePagamentos(int codigo, const Currency &total)
{
    TNFe &n = m_nfe.DAZuNFe.NotasFiscais()[m_nfe.DAZuNFe.NotasFiscais().Count() - 1].NFe();
    db::Query nfce(m_dados.Conexao);
    nfce.setSql(u"select FK_VENDA, DINHEIRO from NFCE_MASTER where CODIGO = :COD"_s);
    nfce.paramByName(u"COD"_s).setAsInteger(codigo);
    nfce.open();
    // The total the user saw on the screen, which may be older than the stored one.
    const Currency listado = m_opcoes.TotalComparado;
    const int venda = nfce.isEmpty() ? 0 : int(campo(nfce, "FK_VENDA").asInteger());
    const Currency dinheiro = nfce.isEmpty() ? Currency() : campo(nfce, "DINHEIRO").asCurrency();

    // The sale's payments are used only when the stored total equals the one listed. After a
    // recalculation that changed it, they would no longer belong to this amount.
    if (total == listado && venda > 0) {
        db::Query fpg(m_dados.Conexao);
        // One entry per kind; a card paid through TEF has its own, with its authorisation.
        fpg.setSql(u"select upper(f.TIPO) as TIPO, sum(v.VALOR) as VALOR, cast(null as varchar(100)) as CAUT "
                   "from VENDAS_FPG v join FORMA_PAGAMENTO f on f.CODIGO = v.ID_FORMA where v.VENDAS_MASTER = :V "
                   "and coalesce(v.FEZ_TEF, 'N') <> 'S' group by upper(f.TIPO) having sum(v.VALOR) > 0 "
                   "union all select upper(f.TIPO), v.VALOR, coalesce(v.CODIGOAUTORIZACAO, '') from VENDAS_FPG v "
                   "join FORMA_PAGAMENTO f on f.CODIGO = v.ID_FORMA where v.VENDAS_MASTER = :V "
                   "and v.FEZ_TEF = 'S' and v.VALOR > 0"_s);
        // V stands in both halves of the union and is set once by name.
        fpg.paramByName(u"V"_s).setAsInteger(venda);
        fpg.open();
        for (fpg.first(); !fpg.eof(); fpg.next()) {
            const MeioPagamento meio = meioDoTipo(textoDe(fpg, "TIPO"));
            TpagCollectionItem &pag = *n.pag.New();
            // The kind is also what decides below whether the amount handed over and the card data
            // apply.
            pag.tPag = meio.tPag;
            if (meio.xPag)
                pag.xPag = QString::fromLatin1(meio.xPag);
            // For cash this is the amount kept: with 50.00 in the sale's rows and 60.00 in
            // DINHEIRO, 60.00 is declared. If DINHEIRO is 0 or smaller, the 50.00 stands.
            const Currency grupo = valorDe(fpg, "VALOR");
            // Cash is declared as handed over, which the change then gives back; a row without
            // the amount handed over declares what was kept.
            pag.vPag = meio.tPag == fpDinheiro && dinheiro > grupo ? dinheiro : grupo;
            // Integration and authorisation are set for cards only; other kinds leave them
            // untouched.
            if (meio.tPag == fpCartaoCredito || meio.tPag == fpCartaoDebito) {
                // The authorisation is the TEF's own when the card went through it, else none:
                // no other number may stand for it.
                const QString autorizacao = textoDe(fpg, "CAUT");
                // The query gives null for payments outside TEF and at least an empty text for
                // those through it. Null against blank therefore carries the meaning, and the
                // coalesce in the second half of the query must stay.
                pag.tpIntegra = campo(fpg, "CAUT").isNull() ? tiPagNaoIntegrado : tiPagIntegrado;
                // A TEF payment without a code is still declared as integrated, just with no
                // authorisation. Longer codes are cut to 128 characters.
                if (!autorizacao.isEmpty())
                    pag.cAut = autorizacao.left(128);
            }
        }
    }
    // Re-taxed totals, a grouped receipt or a sale without payments: the total paid in cash.
    if (n.pag.Count() == 0) {
        // This also covers a sale whose rows were all filtered out by the query, so the note has
        // at least one payment.
        TpagCollectionItem &pag = *n.pag.New();
        pag.tPag = fpDinheiro;
        pag.vPag = total;
    }
    // Summed from the entries just declared, so the change agrees with them in both cases.
    Currency pago;
    for (int i = 0; i < n.pag.Count(); ++i)
        pago += n.pag[i].vPag;
    // With 60.00 declared for a total of 50.00 the change is 10.00. Payments equal to the total or
    // below it give zero, never a negative change.
    n.pag.vTroco = pago > total ? pago - total : Currency();
}

} // namespace fiscal
