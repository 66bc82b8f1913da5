// The CF-e read from INI keys: the layout's names or the older descriptive ones, numbered sections
// for items, payments and notes, appended to what the model already holds.
#include "documents/model/CFe.h"

#include "documents/model/CFeCodigos.h"
#include "documents/model/SecaoIni.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/ValorCampo.h"
#include "platform/base/Error.h"
#include "platform/base/IniFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// Fills a TCFe from INI text in one pass: LoadFromIni opens the INI and LeitorIni goes through its
// sections in a fixed order, writing straight into the model. The identification and the emitter
// use the model's present values as defaults, so a partial INI completes them, while items,
// payments and notes are appended as new entries. Numbered sections are read from 1 up to the
// first number that lacks its key field, so a gap ends the list. A std::exception during the
// reading leaves the model cleared.
base::IniFile abrirIni(const QString &argumento)
{
    return AbrirIni(argumento);
}

using Secao = SecaoIni;

QString numerada(const QString &nome, int n)
{
    return SecaoNumerada(nome, n);
}

std::optional<QDateTime> dataHora(const QString &texto)
{
    return DataHoraIni(texto);
}

std::optional<QTime> hora(const QString &texto)
{
    // A format has to match the whole text: "12:30" fails the two formats with seconds and is
    // taken by "HH:mm" as 12:30:00.
    for (const QString &formato : {u"HH:mm:ss"_s, u"H:mm:ss"_s, u"HH:mm"_s, u"H:mm"_s}) {
        const QTime t = QTime::fromString(texto.trimmed(), formato);
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// Works for a single load: it holds references to the INI and the model, owns neither, and both
// must outlive it. Values go into the model at once, so a failure halfway leaves it partly filled
// until LoadFromIni clears it.
class LeitorIni {
public:
    LeitorIni(const base::IniFile &ini, TCFe &cfe) : m_ini(ini), m_cfe(cfe) {}

    // lerIdentificacao has to stay ahead of lerPagamentos and lerObservacoes: it sets
    // versaoDadosEnt, which decides whether cAut is read and which list takes the notes.
    void ler()
    {
        lerIdentificacao();
        lerEmitente();
        lerDestinatarioEEntrega();
        // The body is empty because lerItem does the work and its result ends the loop: with
        // Produto sections 1, 2 and 4, item 4 is not read.
        for (int n = 1; lerItem(n); ++n) {
        }
        lerTotal();
        lerPagamentos();
        lerObservacoes();
    }

private:
    Secao secao(const QString &nome) const { return Secao(m_ini, nome); }
    // The limit is included: with versaoDadosEnt at 0.07, versaoAteh("0.07") is true; at 0.08 it
    // is false.
    bool versaoAteh(const char *versao) const
    {
        return m_cfe.infCFe.versaoDadosEnt <= Currency::fromString(QString::fromLatin1(versao));
    }

    void lerIdentificacao();
    void lerEmissao(const Secao &s);
    void lerEmitente();
    void lerDestinatarioEEntrega();
    bool lerItem(int n);
    void lerProduto(const Secao &s, int n, cfe::TProd &p);
    void lerImpostos(int n, cfe::TImposto &imposto);
    void lerPisCofins(int n, cfe::TImposto &imposto);
    void lerISSQN(int n, cfe::TISSQN &issqn);
    void lerTotal();
    void lerPagamentos();
    void lerObservacoes();

    const base::IniFile &m_ini;
    TCFe &m_cfe;
};

void LeitorIni::lerIdentificacao()
{
    const Secao inf = secao(u"infCFe"_s);
    // Without the key the version already in the model stands, and the later version tests go by
    // that one.
    m_cfe.infCFe.versaoDadosEnt = inf.moeda(u"versao"_s, {}, m_cfe.infCFe.versaoDadosEnt);

    const Secao s = secao(u"Identificacao"_s);
    cfe::Tide &ide = m_cfe.ide;
    // The state is looked up under Emitente and falls back to the one of the cUF the model holds.
    // Its code is only the default of the next line: an explicit cUF wins over Emitente's UF.
    const QString uf = secao(u"Emitente"_s).texto(u"UF"_s, CodigoUFToUF(ide.cUF));
    ide.cUF = s.inteiro(u"cUF"_s, UFToCodigoUF(uf.trimmed().toUpper()));
    ide.cNF = s.inteiro(u"cNF"_s, u"Codigo"_s, ide.cNF);
    ide.modelo = s.inteiro(u"mod"_s, u"Modelo"_s, ide.modelo);
    ide.nserieSAT = s.inteiro(u"nserieSAT"_s, ide.nserieSAT);
    ide.nCFe = s.inteiro(u"nCFe"_s, u"nNF"_s, ide.nCFe);
    lerEmissao(s);
    ide.cDV = s.inteiro(u"cDV"_s, ide.cDV);
    // The default is passed as a text code, so the model's present value is turned into its code
    // and, when the key is absent, back again.
    ide.tpAmb = s.codigo(StrToTipoAmbiente, u"tpAmb"_s, TipoAmbienteToStr(ide.tpAmb));
    ide.CNPJ = s.texto(u"CNPJ"_s, ide.CNPJ);
    ide.signAC = s.texto(u"signAC"_s, ide.signAC);
    ide.assinaturaQRCODE = s.texto(u"assinaturaQRCODE"_s, ide.assinaturaQRCODE);
    ide.numeroCaixa = s.inteiro(u"numeroCaixa"_s, ide.numeroCaixa);
}

// "dhEmi" is one date-time; without it the date comes from "dEmi" (or "Emissao") and the time
// from "hEmi". A value that is no date or time keeps what the model holds.
void LeitorIni::lerEmissao(const Secao &s)
{
    cfe::Tide &ide = m_cfe.ide;
    if (s.tem(u"dhEmi"_s)) {
        if (const std::optional<QDateTime> dh = dataHora(s.texto(u"dhEmi"_s)))
            ide.setEmissao(*dh);
        // A dhEmi that is present but unreadable ends here too: dEmi and hEmi are not tried in its
        // place.
        return;
    }
    // Only the date part is used, so a time written along with the date is dropped and the hour
    // comes from hEmi alone.
    if (const std::optional<QDateTime> d = dataHora(s.texto(u"dEmi"_s, u"Emissao"_s, QString())))
        ide.setDEmi(d->date());
    if (const std::optional<QTime> h = hora(s.texto(u"hEmi"_s)))
        ide.setHEmi(*h);
}

void LeitorIni::lerEmitente()
{
    const Secao s = secao(u"Emitente"_s);
    cfe::TEmit &e = m_cfe.Emit;
    // Each emitter field falls back to what the model holds, so an INI with only xNome leaves the
    // CNPJ, the tax regime and the address as they were.
    e.CNPJ = s.texto(u"CNPJ"_s, u"CNPJCPF"_s, e.CNPJ);
    e.xNome = s.texto(u"xNome"_s, u"Razao"_s, e.xNome);
    e.xFant = s.texto(u"xFant"_s, u"Fantasia"_s, e.xFant);
    e.IE = s.texto(u"IE"_s, e.IE);
    e.IM = s.texto(u"IM"_s, e.IM);
    e.cRegTrib = s.codigo(StrToRegTrib, u"cRegTrib"_s, RegTribToStr(e.cRegTrib));
    e.cRegTribISSQN = s.codigo(StrToRegTribISSQN, u"cRegTribISSQN"_s, RegTribISSQNToStr(e.cRegTribISSQN));
    e.indRatISSQN = s.codigo(StrToIndRatISSQN, u"indRatISSQN"_s, IndRatISSQNToStr(e.indRatISSQN));
    cfe::TenderEmit &end = e.EnderEmit;
    end.xLgr = s.texto(u"xLgr"_s, u"Logradouro"_s, end.xLgr);
    end.nro = s.texto(u"nro"_s, u"Numero"_s, end.nro);
    end.xCpl = s.texto(u"xCpl"_s, u"Complemento"_s, end.xCpl);
    end.xBairro = s.texto(u"xBairro"_s, u"Bairro"_s, end.xBairro);
    end.xMun = s.texto(u"xMun"_s, u"Cidade"_s, end.xMun);
    end.CEP = s.inteiro(u"CEP"_s, end.CEP);
}

void LeitorIni::lerDestinatarioEEntrega()
{
    const Secao d = secao(u"Destinatario"_s);
    // CNPJ, CNPJCPF and CPF are tried in turn, and the number lands in one field whatever its
    // kind. The recipient takes no default from the model: an INI without one overwrites the
    // earlier number and name.
    m_cfe.Dest.CNPJCPF = d.texto(u"CNPJ"_s, d.texto(u"CNPJCPF"_s, u"CPF"_s, QString()));
    m_cfe.Dest.xNome = d.texto(u"xNome"_s, u"NomeRazao"_s, QString());

    const Secao e = secao(u"Entrega"_s);
    // The street decides whether there is a delivery address. Without it the model's Entrega stays
    // untouched, even when other keys of the section are filled.
    if (e.texto(u"xLgr"_s).isEmpty())
        return;
    cfe::TEntrega &ent = m_cfe.Entrega;
    ent.xLgr = e.texto(u"xLgr"_s);
    ent.nro = e.texto(u"nro"_s);
    ent.xCpl = e.texto(u"xCpl"_s);
    ent.xBairro = e.texto(u"xBairro"_s);
    ent.xMun = e.texto(u"xMun"_s);
    ent.UF = e.texto(u"UF"_s);
}

bool LeitorIni::lerItem(int n)
{
    const Secao s = secao(numerada(u"Produto"_s, n));
    // Tested before Det.New(), so the number that ends the list leaves no blank item behind. The
    // presence of either key is enough; its value is not looked at here.
    if (!s.tem(u"Codigo"_s) && !s.tem(u"cProd"_s))
        return false;
    cfe::TDetCollectionItem &det = *m_cfe.Det.New();
    // The section's number, not the position in the list: Produto section 3 gives nItem 3, and the
    // same n finds the item's tax sections.
    det.nItem = n;
    det.infAdProd = s.texto(u"infAdProd"_s);
    lerProduto(s, n, det.Prod);
    det.Imposto.vItem12741 = s.moeda(u"vItem12741"_s, u"vTotTrib"_s);
    lerImpostos(n, det.Imposto);
    return true;
}

void LeitorIni::lerProduto(const Secao &s, int n, cfe::TProd &p)
{
    p.cProd = s.texto(u"cProd"_s, u"Codigo"_s, QString());
    p.cEAN = s.texto(u"cEAN"_s, u"EAN"_s, QString());
    p.xProd = s.texto(u"xProd"_s, u"Descricao"_s, QString());
    p.uCom = s.texto(u"uCom"_s, u"Unidade"_s, QString());
    p.NCM = s.texto(u"NCM"_s);
    p.CEST = s.texto(u"CEST"_s);
    p.CFOP = s.texto(u"CFOP"_s);
    // The fuel flag has its own key here and only the number 1 sets it; the XML reader derives it
    // from indRegra instead.
    p.EhCombustivel = s.inteiro(u"Combustivel"_s, 0) == 1;
    p.qCom = s.real(u"qCom"_s, u"Quantidade"_s);
    p.vUnCom = s.real(u"vUnCom"_s, u"ValorUnitario"_s);
    p.vProd = s.moeda(u"vProd"_s, u"ValorTotal"_s);
    p.vDesc = s.moeda(u"vDesc"_s, u"ValorDesconto"_s);
    p.indRegra = s.codigo(StrToIndRegra, u"indRegra"_s, u"A"_s);
    p.vOutro = s.moeda(u"vOutro"_s);
    p.vItem = s.moeda(u"vItem"_s);
    p.vRatDesc = s.moeda(u"vRatDesc"_s);
    p.vRatAcr = s.moeda(u"vRatAcr"_s);
    for (int m = 1;; ++m) {
        // Item and note numbers are joined with three digits each, so note 1 of item 2 is
        // OBSFISCODET002001. The fixed width keeps note 11 of item 1 (001011) apart from note 1 of
        // item 11 (011001).
        const Secao obs = secao(u"OBSFISCODET"_s + u"%1%2"_s.arg(n, 3, 10, QChar(u'0')).arg(m, 3, 10, QChar(u'0')));
        const QString campo = obs.texto(u"xCampoDet"_s);
        if (campo.isEmpty())
            break;
        cfe::TobsFiscoDetCollectionItem &item = *p.obsFiscoDet.New();
        item.xCampoDet = campo;
        item.xTextoDet = obs.texto(u"xTextoDet"_s);
    }
}

void LeitorIni::lerImpostos(int n, cfe::TImposto &imposto)
{
    const Secao icms = secao(numerada(u"ICMS"_s, n));
    // Either code marks the group as given. Both are then converted, so an INI with CSOSN alone
    // still sets CST, from its default "00".
    if (icms.tem(u"CST"_s) || icms.tem(u"CSOSN"_s)) {
        cfe::TICMS &i = imposto.ICMS;
        // Origem is passed as the default of orig, so it counts only when orig is missing; without
        // both the code is "0".
        i.orig = icms.codigo(StrToOrigemMercadoria, u"orig"_s, icms.texto(u"Origem"_s, u"0"_s));
        i.CST = icms.codigo(StrToCSTIcmsCFe, u"CST"_s, u"00"_s);
        i.CSOSN = icms.codigo(StrToCSOSNIcms, u"CSOSN"_s, QString());
        i.pICMS = icms.moeda(u"pICMS"_s, u"Aliquota"_s);
        i.vICMS = icms.moeda(u"vICMS"_s, u"Valor"_s);
    }
    lerPisCofins(n, imposto);
    const Secao issqn = secao(numerada(u"ISSQN"_s, n));
    // The mere presence of the section is enough here, whereas ICMS, PIS and COFINS ask for a code
    // key.
    if (issqn.existe())
        lerISSQN(n, imposto.ISSQN);
}

void LeitorIni::lerPisCofins(int n, cfe::TImposto &imposto)
{
    // PISST and COFINSST are read without a CST, so a base or a quantity under either name marks
    // them as given. A section with only a rate or an amount is passed over.
    const auto temST = [](const Secao &s) {
        return s.tem(u"ValorBase"_s) || s.tem(u"Quantidade"_s) || s.tem(u"vBC"_s) || s.tem(u"qBCProd"_s);
    };
    const Secao pis = secao(numerada(u"PIS"_s, n));
    // Without a CST the whole group is skipped and the item keeps its initial PIS, even if a base
    // or a rate is present.
    if (pis.tem(u"CST"_s)) {
        cfe::TPIS &p = imposto.PIS;
        p.CST = pis.codigo(StrToCSTPis, u"CST"_s, QString());
        p.vBC = pis.moeda(u"vBC"_s, u"ValorBase"_s);
        p.pPIS = pis.moeda(u"pPIS"_s, u"Aliquota"_s);
        p.qBCProd = pis.moeda(u"qBCProd"_s, u"Quantidade"_s);
        p.vAliqProd = pis.moeda(u"vAliqProd"_s, u"ValorAliquota"_s);
        p.vPIS = pis.moeda(u"vPIS"_s, u"Valor"_s);
    }
    const Secao pisst = secao(numerada(u"PISST"_s, n));
    if (temST(pisst)) {
        cfe::TPISST &p = imposto.PISST;
        p.vBc = pisst.moeda(u"vBC"_s, u"ValorBase"_s);
        p.pPis = pisst.moeda(u"pPis"_s, u"AliquotaPerc"_s);
        p.qBCProd = pisst.moeda(u"qBCProd"_s, u"Quantidade"_s);
        p.vAliqProd = pisst.moeda(u"vAliqProd"_s, u"AliquotaValor"_s);
        p.vPIS = pisst.moeda(u"vPIS"_s, u"ValorPISST"_s);
    }
    const Secao cofins = secao(numerada(u"COFINS"_s, n));
    if (cofins.tem(u"CST"_s)) {
        cfe::TCOFINS &c = imposto.COFINS;
        c.CST = cofins.codigo(StrToCSTCofins, u"CST"_s, QString());
        c.vBC = cofins.moeda(u"vBC"_s, u"ValorBase"_s);
        c.pCOFINS = cofins.moeda(u"pCOFINS"_s, u"Aliquota"_s);
        c.qBCProd = cofins.moeda(u"qBCProd"_s, u"Quantidade"_s);
        c.vAliqProd = cofins.moeda(u"vAliqProd"_s, u"ValorAliquota"_s);
        c.vCOFINS = cofins.moeda(u"vCOFINS"_s, u"Valor"_s);
    }
    const Secao cofinsst = secao(numerada(u"COFINSST"_s, n));
    if (temST(cofinsst)) {
        cfe::TCOFINSST &c = imposto.COFINSST;
        c.vBC = cofinsst.moeda(u"vBC"_s, u"ValorBase"_s);
        c.pCOFINS = cofinsst.moeda(u"pCOFINS"_s, u"AliquotaPerc"_s);
        c.qBCProd = cofinsst.moeda(u"qBCProd"_s, u"Quantidade"_s);
        c.vAliqProd = cofinsst.moeda(u"vAliqProd"_s, u"AliquotaValor"_s);
        c.vCOFINS = cofinsst.moeda(u"vCOFINS"_s, u"ValorCOFINSST"_s);
    }
}

void LeitorIni::lerISSQN(int n, cfe::TISSQN &i)
{
    const Secao s = secao(numerada(u"ISSQN"_s, n));
    i.vDeducISSQN = s.moeda(u"vDeducISSQN"_s);
    i.vBC = s.moeda(u"vBC"_s, u"ValorBase"_s);
    i.vAliq = s.moeda(u"vAliq"_s, u"Aliquota"_s);
    i.vISSQN = s.moeda(u"vISSQN"_s, u"ValorISSQN"_s);
    i.cMunFG = s.inteiro(u"cMunFG"_s, u"MunicipioFatoGerador"_s, 0);
    i.cListServ = s.texto(u"cListServ"_s, u"CodigoServico"_s, QString());
    i.cServTribMun = s.texto(u"cServTribMun"_s);
    i.cNatOp = s.inteiro(u"cNatOp"_s, 0);
    // Without the key the incentive is the one of a cleared item: none ("2").
    i.indIncFisc = s.codigo(StrToIndIncentivo, u"indIncFisc"_s, IndIncentivoToStr(iiNao));
}

void LeitorIni::lerTotal()
{
    const Secao t = secao(u"Total"_s);
    cfe::TTotal &total = m_cfe.Total;
    cfe::TICMSTot &icms = total.ICMSTot;
    // The totals take no defaults from the model, so a second load replaces them, while the items
    // of both loads stay in the list.
    icms.vICMS = t.moeda(u"vICMS"_s, u"ValorICMS"_s);
    icms.vProd = t.moeda(u"vProd"_s, u"ValorProduto"_s);
    icms.vDesc = t.moeda(u"vDesc"_s, u"ValorDesconto"_s);
    icms.vPIS = t.moeda(u"vPIS"_s, u"ValorPIS"_s);
    icms.vCOFINS = t.moeda(u"vCOFINS"_s, u"ValorCOFINS"_s);
    icms.vPISST = t.moeda(u"vPISST"_s, u"ValorPISST"_s);
    icms.vCOFINSST = t.moeda(u"vCOFINSST"_s, u"ValorCOFINSST"_s);
    icms.vOutro = t.moeda(u"vOutro"_s, u"ValorOutrasDespesas"_s);
    total.vCFe = t.moeda(u"vCFe"_s, u"ValorNota"_s);
    total.vCFeLei12741 = t.moeda(u"vCFeLei12741"_s, u"vTotTrib"_s);

    // The ISSQN totals come from their own keys only: the PIS and COFINS keys of "Total" are the
    // goods' totals, and the same amount in both groups would count it twice.
    const Secao iss = secao(u"ISSQNtot"_s);
    cfe::TISSQNtot &issqn = total.ISSQNtot;
    // For these two, Total comes first and ISSQNtot supplies the default: with vBC=100 in Total
    // and ValorBaseISS=80 in ISSQNtot the base is 100.
    issqn.vBC = t.moeda(u"vBC"_s, {}, iss.moeda(u"ValorBaseISS"_s));
    issqn.vISS = t.moeda(u"vISS"_s, {}, iss.moeda(u"ValorISSQN"_s));
    issqn.vPIS = iss.moeda(u"vPIS"_s, u"ValorPISISS"_s);
    issqn.vCOFINS = iss.moeda(u"vCOFINS"_s, u"ValorCONFINSISS"_s);
    issqn.vPISST = iss.moeda(u"vPISST"_s, u"ValorPISISSST"_s);
    issqn.vCOFINSST = iss.moeda(u"vCOFINSST"_s, u"ValorCONFINSISSST"_s);

    const Secao da = secao(u"DescAcrEntr"_s);
    // The same precedence: a key in Total comes before the same key in DescAcrEntr.
    total.DescAcrEntr.vAcresSubtot = t.moeda(u"vAcresSubtot"_s, {}, da.moeda(u"vAcresSubtot"_s));
    total.DescAcrEntr.vDescSubtot = t.moeda(u"vDescSubtot"_s, {}, da.moeda(u"vDescSubtot"_s));
    // Kept with the payments in the model although its key stands in Total; lerPagamentos does not
    // touch it.
    m_cfe.Pagto.vTroco = t.moeda(u"vTroco"_s);
}

void LeitorIni::lerPagamentos()
{
    // From layout 0.09 on the payments take cAut; at 0.08 a cAut key in the INI is ignored.
    const bool comAutorizacao = m_cfe.infCFe.versaoDadosEnt >= Currency::fromString(u"0.09"_s);
    for (int n = 1;; ++n) {
        const Secao pag = secao(numerada(u"pag"_s, n));
        // The choice is made per number: pag wins when it has a cMP, otherwise Pagto of the same
        // number is used, so an INI may mix both, say pag 1 followed by Pagto 2.
        const Secao s = pag.texto(u"cMP"_s).isEmpty() ? secao(numerada(u"Pagto"_s, n)) : pag;
        // The list ends at the first number where neither section has a cMP; the test comes before
        // New(), so no blank payment is left.
        if (s.texto(u"cMP"_s).isEmpty())
            break;
        cfe::TMPCollectionItem &mp = *m_cfe.Pagto.New();
        mp.cMP = s.codigo(StrToCodigoMP, u"cMP"_s, QString());
        mp.vMP = s.moeda(u"vMP"_s, u"vPag"_s);
        mp.cAdmC = s.inteiro(u"cAdmC"_s, 0);
        if (comAutorizacao)
            mp.cAut = s.texto(u"cAut"_s);
    }
}

void LeitorIni::lerObservacoes()
{
    m_cfe.InfAdic.infCpl = secao(u"DadosAdicionais"_s).texto(u"infCpl"_s, u"Complemento"_s, QString());
    // Up to layout 0.07 the notes to the tax authority sit in infAdic; from 0.08 on beside it.
    cfe::TobsFiscoCollection &lista = versaoAteh("0.07") ? m_cfe.InfAdic.obsFisco : m_cfe.obsFisco;
    // Only the list chosen above is filled; the XML reader, up to 0.07, copies each note into
    // both.
    for (int n = 1;; ++n) {
        const Secao s = secao(numerada(u"ObsFisco"_s, n));
        const QString campo = s.texto(u"xCampo"_s, u"Campo"_s, QString());
        if (campo.isEmpty())
            break;
        cfe::TobsFiscoCollectionItem &obs = *lista.New();
        obs.xCampo = campo;
        obs.xTexto = s.texto(u"xTexto"_s, u"Texto"_s, QString());
    }
}

} // namespace

bool TCFe::LoadFromIni(const QString &IniArquivoOuString)
{
    // Opened outside the try block: an exception raised here reaches the caller and the model
    // keeps its content, since nothing has been read into it yet.
    const base::IniFile ini = abrirIni(IniArquivoOuString);
    try {
        LeitorIni(ini, *this).ler();
    } catch (const std::exception &) {
        // The model half filled from a damaged INI would pass for a sale: it is emptied and the
        // caller told by the result.
        Clear();
        return false;
    }
    return true;
}

} // namespace docfiscal
