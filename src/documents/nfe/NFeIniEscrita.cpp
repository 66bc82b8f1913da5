// Writing the document model as the NF-e INI exchange text. The text must read back to the same
// document: every key the reader takes is written, lists are numbered without gaps (the reader
// stops at the first missing number), and numbers and dates have one form on every machine. The
// groups that have a field table are written from it: the table gives each key and its value's form.
#include "documents/nfe/NFeIni.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/model/NFeCampos.h"
#include "documents/model/SecaoIni.h"
#include "documents/dfe/ValorCampo.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>
#include <tuple>

using namespace dfe;

namespace nfe {

using namespace docfiscal;
using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// Turns a note held in memory into INI text through two classes: EscritorIni formats sections and
// values and appends them to one string, and GeradorNFeIni walks the note and decides which
// sections appear and in what order. A key belongs to the section opened last, so a group must
// write all its keys before the next secao call. Many keys come from field tables, and the rest
// are written by hand between them. Optional groups are opened only when some telling field is
// filled, while several others are written even when empty.
class EscritorIni {
public:
    void secao(const QString &nome) { m_texto += u'[' + nome + u"]\r\n"_s; }
    // A negative n means one number after the name; otherwise i and n both follow it, as for the
    // second medicine of an item. largura applies only to the last number.
    void secao(const QString &nome, int i, int n = -1, int largura = 3)
    {
        secao(n < 0 ? SecaoNumerada(nome, i) : SecaoNumerada(SecaoNumerada(nome, i), n, largura));
    }
    // A line break would end the value (the reader splits lines after decoding escapes): it is
    // written as "|", as the XML writer writes it.
    void texto(const QString &chave, const QString &valor)
    {
        // "\r\n" stands first in the pattern so that a Windows line break becomes one bar:
        // "a\r\nb" gives "a|b", not "a||b".
        static const QRegularExpression quebra(u"\r\n|\r|\n"_s);
        // The copy is needed because replace changes the string it works on; escaping comes last
        // so that it sees the final text.
        m_texto += chave + u'=' + EscaparValorIni(QString(valor).replace(quebra, u"|"_s)) + u"\r\n"_s;
    }
    void inteiro(const QString &chave, int valor) { texto(chave, QString::number(valor)); }
    // Decimal comma, no thousands separator, no trailing zeros.
    void decimal(const QString &chave, const Currency &valor) { texto(chave, valor.toString().replace(u'.', u',')); }
    // Fifteen significant digits hide binary rounding noise: 4.0 comes out as "4" and 0.1 + 0.2 as
    // "0,3".
    void real(const QString &chave, double valor) { texto(chave, QString::number(valor, 'g', 15).replace(u'.', u',')); }
    // "0" is no date.
    void data(const QString &chave, const QDateTime &valor)
    {
        texto(chave, semData(valor) ? u"0"_s : valor.date().toString(u"dd/MM/yyyy"_s));
    }
    void dataHora(const QString &chave, const QDateTime &valor)
    {
        // A null date with a time of day is still written in full; only when the time is midnight
        // too does it count as nothing.
        texto(chave, !valor.isValid() || (semData(valor) && valor.time() == QTime(0, 0))
                         ? u"0"_s
                         : valor.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    }
    // The rows of a field table as keys, one per tag in the table's order, each in the form of its
    // member's type; the XML's own cleanups and conditions are not the text's.
    template <class G>
    void campos(const TCamposXML<G> &tabela, const G &grupo)
    {
        ParaCadaCampoIni(tabela, [&](const TCampoXML<G> &c) { campo(c, grupo); });
    }
    // The same in the text's own order where it is not the table's: the tags, in that order.
    template <class G>
    void campos(const TCamposXML<G> &tabela, const G &grupo, std::initializer_list<QStringView> ordem)
    {
        for (const QStringView tag : ordem) {
            const auto c = std::find_if(tabela.begin(), tabela.end(), [&](const TCampoXML<G> &d) { return d.TAG == tag; });
            // A tag in the order list that the table does not have is a programming mistake, not
            // bad data, so it throws instead of quietly dropping the key.
            if (c == tabela.end())
                throw std::logic_error("campo não declarado no grupo: " + tag.toString().toStdString());
            campo(*c, grupo);
        }
    }
    const QString &resultado() const { return m_texto; }

private:
    template <class G>
    void campo(const TCampoXML<G> &c, const G &grupo)
    {
        // A field without a seIni condition is written unconditionally, zero or empty values
        // included; one with a condition is written only when it holds for this group.
        if (!c.opcoes.seIni || c.opcoes.seIni(grupo))
            valor(c.ChaveIniEscrita(), c.valor(grupo), c.Tipo);
    }
    // Dispatches on the type of the value the table hands over; the field type matters only for
    // dates, where one QDateTime may be written as a date, a time or both.
    void valor(const QString &chave, const ValorCampo &v, TpcnTipoCampo tipo)
    {
        qint64 inteiroLido = 0;
        switch (v.tipo()) {
        case ValorCampo::Tipo::Inteiro:
            v.inteiro(inteiroLido);
            texto(chave, QString::number(inteiroLido));
            break;
        case ValorCampo::Tipo::Moeda: decimal(chave, v.moeda()); break;
        case ValorCampo::Tipo::Real: real(chave, v.real()); break;
        case ValorCampo::Tipo::DataHora:
            if (tipo == tcDat)
                data(chave, v.dataHora());
            else if (tipo == tcHor)
                texto(chave, v.dataHora().time().toString(u"HH:mm:ss"_s));
            else
                dataHora(chave, v.dataHora());
            break;
        default: texto(chave, v.texto()); break;
        }
    }
    // Looks at the date alone; dataHora has to test the time itself.
    static bool semData(const QDateTime &valor) { return !valor.isValid() || EhDataNula(valor.date()); }
    QString m_texto;
};

// Works for one call: it keeps a reference to the note, which must outlive it, and gerar appends
// to the same writer, so calling it twice would return the text doubled.
class GeradorNFeIni {
public:
    explicit GeradorNFeIni(const TNFe &nfe) : m_nfe(nfe) {}

    QString gerar()
    {
        gerarIde();
        gerarNFref();
        gerarEmit();
        gerarAvulsa();
        gerarDest();
        gerarLocal(u"Retirada"_s, true, m_nfe.Retirada);
        gerarLocal(u"Entrega"_s, false, m_nfe.Entrega);
        // Sections are numbered by position, from 1, while nItem is written as a value; the
        // numbers therefore have no gaps even if nItem does.
        for (int n = 0; n < m_nfe.Det.Count(); ++n)
            gerarItem(n + 1, m_nfe.Det[n]);
        gerarTotal();
        gerarTransp();
        gerarCobrPag();
        gerarInfAdic();
        gerarFechamento();
        return m_ini.resultado();
    }

private:
    void gerarIde();
    void gerarNFref();
    void gerarEmit();
    void gerarAvulsa();
    void gerarDest();
    void gerarLocal(const QString &nome, bool retirada, const TLocal &l);
    void gerarItem(int i, const TDetCollectionItem &det);
    void gerarListasProduto(int i, const TProd &p);
    void gerarComb(int i, const TComb &c);
    void gerarICMS(int i, const TICMS &c);
    void gerarImpostos(int i, const TImposto &imp);
    void gerarTotal();
    void gerarTransp();
    void gerarCobrPag();
    void gerarInfAdic();
    void gerarFechamento();

    const TNFe &m_nfe;
    EscritorIni m_ini;
};

void GeradorNFeIni::gerarIde()
{
    m_ini.secao(u"infNFe"_s);
    m_ini.real(u"Versao"_s, m_nfe.infNFe.Versao);
    m_ini.texto(u"ID"_s, m_nfe.infNFe.ID);
    const TIde &ide = m_nfe.Ide;
    m_ini.secao(u"Identificacao"_s);
    m_ini.inteiro(u"cUF"_s, ide.cUF);
    // The listed order replaces the table's; a tag left out of this list is not written, so a new
    // field in CamposIde must be added here too.
    m_ini.campos(CamposIde(), ide,
                 {u"cNF", u"natOp", u"indPag", u"mod", u"serie", u"nNF", u"dhEmi", u"dhSaiEnt", u"hSaiEnt", u"tpNF",
                  u"idDest", u"cMunFG", u"tpAmb", u"tpImp", u"tpEmis", u"finNFe", u"indFinal", u"indPres",
                  u"indIntermed", u"procEmi", u"verProc", u"dhCont", u"xJust"});
}

void GeradorNFeIni::gerarNFref()
{
    // References without any identifying field are left out without leaving a gap in the numbers.
    int n = 0;
    for (int k = 0; k < m_nfe.Ide.NFref.Count(); ++k) {
        const TNFrefCollectionItem &r = m_nfe.Ide.NFref[k];
        // The number advances only when a section is really opened: of three references with the
        // second empty, the first and third become 1 and 2.
        const auto abrir = [&](const QString &tipo) {
            m_ini.secao(u"NFRef"_s, ++n);
            m_ini.texto(u"Tipo"_s, tipo);
        };
        // One reference gives at most one section, by the first identifier found in this order; a
        // filled refNFe hides the others.
        if (!r.refNFe.trimmed().isEmpty()) {
            abrir(u"NFe"_s);
            m_ini.campos(CamposNFref(), r, {u"refNFe"});
        } else if (!r.refNFeSig.trimmed().isEmpty()) {
            // Same Tipo as above; only the key name tells the two apart.
            abrir(u"NFe"_s);
            m_ini.campos(CamposNFref(), r, {u"refNFeSig"});
        } else if (!r.RefNF.CNPJ.trimmed().isEmpty()) {
            abrir(u"NF"_s);
            m_ini.campos(CamposRefNF(), r.RefNF);
        } else if (!r.RefNFP.CNPJCPF.trimmed().isEmpty()) {
            abrir(u"NFP"_s);
            // The table is used in two parts so that CNPJ, taken from CNPJCPF, falls between AAMM
            // and IE.
            m_ini.campos(CamposRefNFP(), r.RefNFP, {u"cUF", u"AAMM"});
            m_ini.texto(u"CNPJ"_s, r.RefNFP.CNPJCPF);
            m_ini.campos(CamposRefNFP(), r.RefNFP, {u"IE", u"mod", u"serie", u"nNF"});
        } else if (!r.refCTe.trimmed().isEmpty()) {
            abrir(u"CTe"_s);
            m_ini.campos(CamposNFref(), r, {u"refCTe"});
        } else if (!r.RefECF.nCOO.trimmed().isEmpty()) {
            abrir(u"ECF"_s);
            m_ini.campos(CamposRefECF(), r.RefECF);
        }
    }
}

void GeradorNFeIni::gerarEmit()
{
    const TEmit &e = m_nfe.Emit;
    m_ini.secao(u"Emitente"_s);
    m_ini.texto(u"CNPJCPF"_s, e.CNPJCPF);
    m_ini.campos(CamposEmitNome(), e);
    m_ini.campos(CamposEmitInscricoes(), e);
    m_ini.campos(CamposEnderEmit(), e.EnderEmit);
}

void GeradorNFeIni::gerarAvulsa()
{
    const TAvulsa &a = m_nfe.Avulsa;
    // Without a CNPJ the whole group is left out, other filled fields included.
    if (a.CNPJ.isEmpty())
        return;
    m_ini.secao(u"Avulsa"_s);
    m_ini.campos(CamposAvulsa(), a);
}

void GeradorNFeIni::gerarDest()
{
    const TDest &d = m_nfe.Dest;
    m_ini.secao(u"Destinatario"_s);
    m_ini.campos(CamposDestEstrangeiro(), d);
    m_ini.texto(u"CNPJCPF"_s, d.CNPJCPF);
    m_ini.campos(CamposDest(), d);
    m_ini.campos(CamposEnderDest(), d.EnderDest);
}

void GeradorNFeIni::gerarLocal(const QString &nome, bool retirada, const TLocal &l)
{
    // The reader takes the place by its street: a place is written when it has either.
    if (l.CNPJCPF.isEmpty() && l.xLgr.isEmpty())
        return;
    m_ini.secao(nome);
    m_ini.texto(u"CNPJCPF"_s, l.CNPJCPF);
    m_ini.campos(CamposLocal(retirada), l);
}

void GeradorNFeIni::gerarItem(int i, const TDetCollectionItem &det)
{
    const TProd &p = det.Prod;
    m_ini.secao(u"Produto"_s, i);
    m_ini.inteiro(u"nItem"_s, p.nItem);
    m_ini.texto(u"infAdProd"_s, det.infAdProd);
    // The product's fields are split over several tables so that the keys written by hand, such as
    // cEAN and xProd, keep their place among them.
    m_ini.campos(CamposProdCodigo(), p);
    m_ini.texto(u"cEAN"_s, p.cEAN);
    m_ini.campos(CamposProdCodigoBarra(), p);
    m_ini.texto(u"xProd"_s, p.xProd);
    for (const TCamposXML<TProd> *t : {&CamposProdNCM(), &CamposProdCEST(), &CamposProdComercial()})
        m_ini.campos(*t, p);
    m_ini.texto(u"cEANTrib"_s, p.cEANTrib);
    for (const TCamposXML<TProd> *t : {&CamposProdTributavel(), &CamposProdPedido(), &CamposProdRECOPI()})
        m_ini.campos(*t, p);
    // These three live outside TProd but share its section, so they must be written before
    // gerarListasProduto opens others.
    m_ini.decimal(u"pDevol"_s, det.pDevol);
    m_ini.decimal(u"vIPIDevol"_s, det.vIPIDevol);
    m_ini.decimal(u"vTotTrib"_s, det.Imposto.vTotTrib);

    gerarListasProduto(i, p);
    // Tested on the percentage alone; a returned IPI value without it still appears as vIPIDevol
    // above.
    if (det.pDevol > Currency()) {
        m_ini.secao(u"impostoDevol"_s, i);
        m_ini.campos(CamposImpostoDevol(), det);
        m_ini.campos(CamposIPIDevol(), det);
    }
    const TveicProd &v = p.veicProd;
    // The chassis number stands for the whole group: without it no vehicle is written.
    if (!v.chassi.isEmpty()) {
        m_ini.secao(u"Veiculo"_s, i);
        m_ini.campos(CamposVeicProd(), v);
    }
    // Every medicine with every key, whatever the layout: a medicine of a layout before 4.00 has
    // no ANVISA code and is found again by its batch.
    for (int n = 0; n < p.med.Count(); ++n) {
        m_ini.secao(u"Medicamento"_s, i, n + 1);
        m_ini.campos(CamposMed(), p.med[n]);
    }
    for (int n = 0; n < p.arma.Count(); ++n) {
        m_ini.secao(u"Arma"_s, i, n + 1);
        m_ini.campos(CamposArma(), p.arma[n]);
    }
    gerarComb(i, p.comb);
    for (int n = 0; n < p.CredPresumido.Count(); ++n) {
        // The last number of this section is asked for with width 1, not the default 3.
        m_ini.secao(u"gCred"_s, i, n + 1, 1);
        m_ini.campos(CamposCredPresumido(), p.CredPresumido[n]);
    }
    gerarImpostos(i, det.Imposto);
    // Both observations share one body, and the tuples hold pointers, so no observation is copied.
    // One without text is skipped even if its xCampo is filled.
    for (const auto &[nome, fisco, obs] :
         {std::tuple{u"obsContItem"_s, false, &det.obsCont}, std::tuple{u"obsFiscoItem"_s, true, &det.obsFisco}}) {
        if (obs->xTexto.isEmpty())
            continue;
        m_ini.secao(nome, i);
        m_ini.texto(u"xCampo"_s, obs->xCampo);
        m_ini.campos(CamposObsItem(fisco), *obs);
    }
}

void GeradorNFeIni::gerarListasProduto(int i, const TProd &p)
{
    // The list ends at the first entry with no code, and later entries are left out with it; this
    // keeps the numbering unbroken. Rastro and DI below work the same way, by nLote and nDi.
    for (int n = 0; n < p.NVE.Count() && !p.NVE[n].NVE.isEmpty(); ++n) {
        m_ini.secao(u"NVE"_s, i, n + 1);
        m_ini.texto(u"NVE"_s, p.NVE[n].NVE);
    }
    for (int n = 0; n < p.rastro.Count() && !p.rastro[n].nLote.isEmpty(); ++n) {
        m_ini.secao(u"Rastro"_s, i, n + 1);
        m_ini.campos(CamposRastro(), p.rastro[n]);
    }
    for (int n = 0; n < p.DI.Count() && !p.DI[n].nDi.isEmpty(); ++n) {
        const TDICollectionItem &di = p.DI[n];
        m_ini.secao(u"DI"_s, i, n + 1);
        m_ini.campos(CamposDI(), di, {u"nDI", u"dDI", u"xLocDesemb", u"UFDesemb", u"dDesemb"});
        m_ini.campos(CamposDIExportador(), di, {u"cExportador"});
        m_ini.campos(CamposDI(), di, {u"tpViaTransp", u"vAFRMM", u"tpIntermedio"});
        m_ini.texto(u"CNPJ"_s, di.CNPJ);
        m_ini.campos(CamposDIExportador(), di, {u"UFTerceiro"});
        for (int a = 0; a < di.adi.Count(); ++a) {
            // An addition carries three numbers: the item, the import declaration and its own
            // place in that declaration. The third addition of the first item's second declaration
            // gets 1, 2 and 3.
            m_ini.secao(SecaoNumerada(SecaoNumerada(SecaoNumerada(u"LADI"_s, i), n + 1), a + 1));
            m_ini.campos(CamposAdi(), di.adi[a]);
        }
    }
    // Every export detail that the reader can find, numbered without gaps.
    int n = 0;
    // Unlike the lists above, an empty entry is skipped and the walk goes on: with entries filled,
    // empty, filled, the sections are numbered 1 and 2.
    for (int k = 0; k < p.detExport.Count(); ++k) {
        const TdetExportCollectionItem &e = p.detExport[k];
        if (e.nDraw.isEmpty() && e.nRE.isEmpty() && e.chNFe.isEmpty())
            continue;
        m_ini.secao(u"detExport"_s, i, ++n);
        m_ini.campos(CamposDetExport(), e);
        m_ini.campos(CamposExportInd(), e);
    }
}

void GeradorNFeIni::gerarComb(int i, const TComb &c)
{
    // No fuel code, no fuel section: the origins, CIDE, encerrante and ICMS parts below depend on
    // it too.
    if (c.cProdANP <= 0)
        return;
    m_ini.secao(u"Combustivel"_s, i);
    for (const TCamposXML<TComb> *t : {&CamposComb(), &CamposCombUFCons(), &CamposCombBio()})
        m_ini.campos(*t, c);
    for (int n = 0; n < c.origComb.Count(); ++n) {
        m_ini.secao(u"origComb"_s, i, n + 1, 2);
        m_ini.campos(CamposOrigComb(), c.origComb[n]);
    }
    // Opened without a test, so a fuel item has CIDE, encerrante and ICMSComb even with zero
    // values; the two sections after them need a positive base.
    m_ini.secao(u"CIDE"_s, i);
    m_ini.campos(CamposCIDE(), c.CIDE);
    m_ini.secao(u"encerrante"_s, i);
    m_ini.campos(CamposEncerrante(), c.encerrante);
    m_ini.secao(u"ICMSComb"_s, i);
    m_ini.campos(CamposICMSComb(), c.ICMS);
    if (c.ICMSInter.vBCICMSSTDest > Currency()) {
        m_ini.secao(u"ICMSInter"_s, i);
        m_ini.campos(CamposICMSInter(), c.ICMSInter);
    }
    if (c.ICMSCons.vBCICMSSTCons > Currency()) {
        m_ini.secao(u"ICMSCons"_s, i);
        m_ini.campos(CamposICMSCons(), c.ICMSCons);
    }
}

void GeradorNFeIni::gerarICMS(int i, const TICMS &c)
{
    m_ini.secao(u"ICMS"_s, i);
    // One flat list serves all the tax situations, so CST and CSOSN are both in it; which keys are
    // dropped for a given item is up to the table's own conditions.
    m_ini.campos(CamposICMS(), c,
                 {u"orig", u"CST", u"CSOSN", u"modBC", u"pRedBC", u"cBenefRBC", u"vBC", u"pICMS", u"vICMS", u"vBCFCP",
                  u"pFCP", u"vFCP", u"modBCST", u"pMVAST", u"pRedBCST", u"vBCST", u"pICMSST", u"vICMSST", u"vBCFCPST",
                  u"pFCPST", u"vFCPST", u"UFST", u"pBCOp", u"vBCSTRet", u"pST", u"vICMSSTRet", u"vBCFCPSTRet",
                  u"pFCPSTRet", u"vFCPSTRet", u"motDesICMS", u"pCredSN", u"vCredICMSSN", u"vBCSTDest", u"vICMSSTDest",
                  u"vICMSDeson", u"vICMSOp", u"pDif", u"vICMSDif", u"pRedBCEfet", u"vBCEfet", u"pICMSEfet", u"vICMSEfet",
                  u"vICMSSubstituto", u"vICMSSTDeson", u"motDesICMSST", u"pFCPDif", u"vFCPDif", u"vFCPEfet", u"adRemICMS",
                  u"vICMSMono", u"adRemICMSReten", u"vICMSMonoReten", u"vICMSMonoDif", u"adRemICMSRet", u"vICMSMonoRet",
                  u"qBCMono", u"qBCMonoReten", u"pRedAdRem", u"motRedAdRem", u"qBCMonoRet", u"vICMSMonoOp",
                  u"indDeduzDeson"});
}

void GeradorNFeIni::gerarImpostos(int i, const TImposto &imp)
{
    gerarICMS(i, imp.ICMS);
    m_ini.secao(u"ICMSUFDEST"_s, i);
    m_ini.campos(CamposICMSUFDest(), imp.ICMSUFDest,
                 {u"vBCUFDest", u"vBCFCPUFDest", u"pICMSUFDest", u"pICMSInter", u"pICMSInterPart", u"vICMSUFDest",
                  u"vICMSUFRemet", u"pFCPUFDest", u"vFCPUFDest"});

    // Written whenever the model holds anything of the IPI, not only with its framing code.
    const TIPI &p = imp.IPI;
    // A default IPI supplies the CST that counts as untouched, so a CST that differs from it is
    // enough by itself to open the section. A vIPI of 10 with everything else at its default does
    // so too.
    const TIPI nenhum;
    if (!p.cEnq.isEmpty() || !p.clEnq.isEmpty() || !p.CNPJProd.isEmpty() || !p.cSelo.isEmpty() || p.qSelo != 0 ||
        p.CST != nenhum.CST || !p.vBC.isZero() || !p.qUnid.isZero() || !p.vUnid.isZero() || !p.pIPI.isZero() ||
        !p.vIPI.isZero()) {
        m_ini.secao(u"IPI"_s, i);
        // CST sits in the tax table but comes first in the text, so that table is used twice,
        // around the other.
        m_ini.campos(CamposIPITrib(), p, {u"CST"});
        m_ini.campos(CamposIPI(), p, {u"cEnq", u"clEnq", u"CNPJProd", u"cSelo", u"qSelo"});
        m_ini.campos(CamposIPITrib(), p, {u"vBC", u"qUnid", u"vUnid", u"pIPI", u"vIPI"});
    }
    const TII &ii = imp.II;
    // Any nonzero value opens the section, a negative one included; the test is isZero, not
    // greater than zero.
    if (!ii.vBc.isZero() || !ii.vDespAdu.isZero() || !ii.vII.isZero() || !ii.vIOF.isZero()) {
        m_ini.secao(u"II"_s, i);
        m_ini.campos(CamposII(), ii);
    }
    // PIS and COFINS with every value whatever the situation code: a value of a code that does not
    // usually carry it would otherwise be lost.
    m_ini.secao(u"PIS"_s, i);
    m_ini.campos(CamposPIS(), imp.PIS);
    const TPISST &ps = imp.PISST;
    // The last test compares with a default object: an indicator that was changed keeps the
    // section even when the amounts are all zero.
    if (!ps.vBc.isZero() || !ps.pPis.isZero() || !ps.qBCProd.isZero() || !ps.vAliqProd.isZero() || !ps.vPIS.isZero() ||
        ps.indSomaPISST != TPISST().indSomaPISST) {
        m_ini.secao(u"PISST"_s, i);
        m_ini.campos(CamposPISST(), ps, {u"vBC", u"pPIS", u"qBCProd", u"vAliqProd", u"vPIS", u"indSomaPISST"});
    }
    m_ini.secao(u"COFINS"_s, i);
    m_ini.campos(CamposCOFINS(), imp.COFINS);
    const TCOFINSST &cs = imp.COFINSST;
    if (!cs.vBC.isZero() || !cs.pCOFINS.isZero() || !cs.qBCProd.isZero() || !cs.vAliqProd.isZero() ||
        !cs.vCOFINS.isZero() || cs.indSomaCOFINSST != TCOFINSST().indSomaCOFINSST) {
        m_ini.secao(u"COFINSST"_s, i);
        m_ini.campos(CamposCOFINSST(), cs, {u"vBC", u"pCOFINS", u"qBCProd", u"vAliqProd", u"vCOFINS", u"indSomaCOFINSST"});
    }
    const TISSQN &s = imp.ISSQN;
    // Here only a positive base counts; other ISSQN fields alone do not open the section.
    if (s.vBC > Currency()) {
        m_ini.secao(u"ISSQN"_s, i);
        m_ini.campos(CamposISSQN(), s);
    }
}

void GeradorNFeIni::gerarTotal()
{
    m_ini.secao(u"Total"_s);
    m_ini.campos(CamposICMSTot(), m_nfe.Total.ICMSTot,
                 {u"vBC", u"vICMS", u"vICMSDeson", u"vFCP", u"vICMSUFDest", u"vICMSUFRemet", u"vFCPUFDest", u"vBCST",
                  u"vST", u"vFCPST", u"vFCPSTRet", u"qBCMono", u"vICMSMono", u"qBCMonoReten", u"vICMSMonoReten",
                  u"qBCMonoRet", u"vICMSMonoRet", u"vProd", u"vFrete", u"vSeg", u"vDesc", u"vII", u"vIPI", u"vIPIDevol",
                  u"vPIS", u"vCOFINS", u"vOutro", u"vNF", u"vTotTrib"});

    const TISSQNtot &q = m_nfe.Total.ISSQNtot;
    // Opened even when nothing was filled in, as is retTrib below.
    m_ini.secao(u"ISSQNtot"_s);
    m_ini.campos(CamposISSQNtot(), q);
    m_ini.campos(CamposISSQNtotRegime(), q);

    m_ini.secao(u"retTrib"_s);
    m_ini.campos(CamposRetTrib(), m_nfe.Total.retTrib);
}

void GeradorNFeIni::gerarTransp()
{
    const TTransp &t = m_nfe.Transp;
    m_ini.secao(u"Transportador"_s);
    m_ini.campos(CamposTranspModalidade(), t);
    m_ini.texto(u"CNPJCPF"_s, t.Transporta.CNPJCPF);
    m_ini.campos(CamposTransporta(), t.Transporta);
    m_ini.campos(CamposRetTransp(), t.retTransp);
    // Written by hand as a plain number; like the other carrier keys it has to precede the autXML
    // sections, which end Transportador.
    m_ini.inteiro(u"cMunFG"_s, t.retTransp.cMunFG);
    m_ini.campos(CamposVeicTransp(), t.veicTransp);
    m_ini.campos(CamposTranspBalsa(), t);
    for (int n = 0; n < m_nfe.autXML.Count(); ++n) {
        // The one-number form of secao takes no width, so the name with width 2 is built here.
        m_ini.secao(SecaoNumerada(u"autXML"_s, n + 1, 2));
        m_ini.texto(u"CNPJCPF"_s, m_nfe.autXML[n].CNPJCPF);
    }
    for (int n = 0; n < t.Reboque.Count(); ++n) {
        m_ini.secao(u"Reboque"_s, n + 1);
        m_ini.campos(CamposReboque(), t.Reboque[n]);
    }
    for (int n = 0; n < t.Vol.Count(); ++n) {
        const TVolCollectionItem &v = t.Vol[n];
        m_ini.secao(u"Volume"_s, n + 1);
        m_ini.campos(CamposVol(), v);
        for (int l = 0; l < v.Lacres.Count(); ++l) {
            // Numbered by volume, then by seal: the second seal of volume 1 gets 1 and 2.
            m_ini.secao(u"Lacre"_s, n + 1, l + 1);
            m_ini.texto(u"nLacre"_s, v.Lacres[l].nLacre);
        }
    }
}

void GeradorNFeIni::gerarCobrPag()
{
    const TFat &f = m_nfe.Cobr.Fat;
    m_ini.secao(u"Fatura"_s);
    m_ini.campos(CamposFat(), f);
    for (int n = 0; n < m_nfe.Cobr.Dup.Count(); ++n) {
        m_ini.secao(u"Duplicata"_s, n + 1);
        m_ini.campos(CamposDup(), m_nfe.Cobr.Dup[n]);
    }
    for (int n = 0; n < m_nfe.pag.Count(); ++n) {
        const TpagCollectionItem &p = m_nfe.pag[n];
        m_ini.secao(u"pag"_s, n + 1);
        m_ini.campos(CamposDetPag(), p);
        // The same key also appears in Identificacao; here it is the payment's own indicator.
        m_ini.texto(u"indPag"_s, IndicadorPagamentoToStr(p.indPag));
        m_ini.campos(CamposCard(), p);
        // The change belongs to the list of payments, not to one of them; it goes into the last
        // section only, so with three payments just the third has it.
        if (n == m_nfe.pag.Count() - 1)
            m_ini.decimal(u"vTroco"_s, m_nfe.pag.vTroco);
    }
    m_ini.secao(u"infIntermed"_s);
    m_ini.campos(CamposInfIntermed(), m_nfe.infIntermed);
}

void GeradorNFeIni::gerarInfAdic()
{
    const TInfAdic &a = m_nfe.InfAdic;
    m_ini.secao(u"DadosAdicionais"_s);
    m_ini.campos(CamposInfAdic(), a);
    // The field's name is the group's attribute in the XML: written here.
    for (const auto &[nome, fisco, lista] : {std::tuple{u"InfAdic"_s, false, &a.obsCont}, std::tuple{u"ObsFisco"_s, true, &a.obsFisco}}) {
        for (int n = 0; n < lista->Count(); ++n) {
            m_ini.secao(nome, n + 1);
            m_ini.texto(u"xCampo"_s, (*lista)[n].xCampo);
            m_ini.campos(CamposObsCont(fisco), (*lista)[n]);
        }
    }
    for (int n = 0; n < a.procRef.Count(); ++n) {
        m_ini.secao(u"procRef"_s, n + 1);
        m_ini.campos(CamposProcRef(), a.procRef[n]);
    }
}

void GeradorNFeIni::gerarFechamento()
{
    const TExporta &e = m_nfe.exporta;
    if (!e.UFembarq.isEmpty() || !e.UFSaidaPais.isEmpty()) {
        m_ini.secao(u"Exporta"_s);
        m_ini.campos(CamposExporta(), e);
    }
    const TCompra &c = m_nfe.compra;
    if (!c.xNEmp.isEmpty() || !c.xPed.isEmpty() || !c.xCont.isEmpty()) {
        m_ini.secao(u"Compra"_s);
        m_ini.campos(CamposCompra(), c);
    }
    const TCana &k = m_nfe.cana;
    // Opened without a test, so a note that has nothing to do with sugar cane still gets this
    // section.
    m_ini.secao(u"cana"_s);
    for (const TCamposXML<TCana> *t : {&CamposCanaSafra(), &CamposCanaTotais(), &CamposCanaValores()})
        m_ini.campos(*t, k);
    for (int n = 0; n < k.fordia.Count(); ++n) {
        m_ini.secao(u"forDia"_s, n + 1);
        m_ini.inteiro(u"dia"_s, k.fordia[n].dia);
        m_ini.campos(CamposForDia(), k.fordia[n]);
    }
    for (int n = 0; n < k.deduc.Count(); ++n) {
        m_ini.secao(u"deduc"_s, n + 1);
        m_ini.campos(CamposDeduc(), k.deduc[n]);
    }
    m_ini.secao(u"infNFeSupl"_s);
    m_ini.campos(CamposInfNFeSupl(), m_nfe.infNFeSupl);
    m_ini.secao(u"infRespTec"_s);
    m_ini.texto(u"CNPJ"_s, m_nfe.infRespTec.CNPJ);
    m_ini.campos(CamposInfRespTec(), m_nfe.infRespTec);
    const Tagropecuario &agro = m_nfe.agropecuario;
    // Trimmed, so a prescription number made only of blanks counts as missing.
    if (!agro.defensivo.nReceituario.trimmed().isEmpty()) {
        m_ini.secao(u"defensivo"_s);
        m_ini.campos(CamposDefensivo(), agro.defensivo);
    }
    // The kind of guide decides, not its number: a guide with a number but kind tpgNenhum is left
    // out.
    if (agro.guiaTransito.tpGuia != tpgNenhum) {
        m_ini.secao(u"guiaTransito"_s);
        m_ini.campos(CamposGuiaTransito(), agro.guiaTransito, {u"UFGuia", u"tpGuia", u"serieGuia", u"nGuia"});
    }
    // Opened without a test, so a note with no protocol yet has this section too.
    m_ini.secao(u"procNFe"_s);
    m_ini.campos(CamposInfProt(), m_nfe.procNFe);
}

} // namespace

QString GerarTextoNFeIni(const TNFe &nfe)
{
    // The generator lives only for this expression; gerar's result is copied out before it goes
    // away.
    return GeradorNFeIni(nfe).gerar();
}

} // namespace nfe
