// Reading the NF-e INI exchange text into the document model. Sections have an older long name and
// the XML tag name (the long one is used when it exists), keys likewise (the XML name wins when
// both are given). A numbered list ends at the first number whose section fails its presence
// test, and "FIM" counts as absent there. The groups that have a field table are read over it: the
// table gives each key, its older name and its default.
#include "documents/nfe/NFeIni.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/ValorCampo.h"
#include "documents/model/NFeCampos.h"
#include "documents/model/SecaoIni.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Documento.h"

#include <QTime>

#include <algorithm>
#include <tuple>

using namespace dfe;

namespace nfe {

using namespace docfiscal;
using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// Matches the whole value in upper, lower or mixed case and does not trim it, so "fim" counts but
// " FIM" does not.
bool ehFim(const QString &valor)
{
    return valor.compare(u"FIM"_s, Qt::CaseInsensitive) == 0;
}

// The value is there for a presence test: not empty and not "FIM".
bool preenchido(const QString &valor)
{
    return !valor.isEmpty() && !ehFim(valor);
}

// Looks the key up under this one name. A caller that accepts an older name too reads the text
// itself and passes it to the other overload.
bool preenchido(const SecaoIni &s, const QString &chave)
{
    return preenchido(s.texto(chave));
}

// A key that is present with some value ("FIM" counts as absent).
bool presente(const SecaoIni &s, const QString &chave)
{
    return s.tem(chave) && !ehFim(s.texto(chave));
}

// "0" or empty is no date; a bare time is taken on the zero day.
QDateTime dataDe(const QString &texto)
{
    // The order counts: the empty and "0" cases leave first, then full dates go to DataHoraIni,
    // and what it refuses is tried as a time alone. Text that fits none of these gives a null
    // QDateTime, not an error.
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == u"0"_s)
        return {};
    if (const std::optional<QDateTime> dh = DataHoraIni(t))
        return *dh;
    // Formats with seconds come first. "14:30" fails both of them, matches HH:mm and becomes
    // 1899-12-30 14:30.
    for (const QString &formato : {u"HH:mm:ss"_s, u"H:mm:ss"_s, u"HH:mm"_s, u"H:mm"_s}) {
        const QTime hora = QTime::fromString(t, formato);
        if (hora.isValid())
            return QDateTime(QDate(1899, 12, 30), hora);
    }
    return {};
}

// A key read strictly: anything but an integer stops the reading.
int inteiroEstrito(const SecaoIni &s, const QString &chave, const QString &texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(u"O valor \"%1\" da chave %2 da seção [%3] não é um número inteiro."_s.arg(texto, chave, s.nome()));
    return valor;
}

// One row's key of a section in the text's forms: its key, else its older names in order, else
// its default (the caller's, given at run time, or the row's).
class FonteIni : public TFonteCampo {
public:
    template <class G>
    FonteIni(const SecaoIni &s, const TCampoXML<G> &c, const ValorCampo *padrao)
        : m_s(s), m_chave(c.ChaveIni()), m_padrao(padrao), m_padraoTexto(texto16(c.opcoes.padraoIni)),
          m_inteiro(c.opcoes.inteiroIni)
    {
        // A row may list several older names parted by "|", the preferred one first: "A|B" tries A
        // before B.
        if (c.opcoes.chaveIniAntiga)
            m_antigas = texto16(c.opcoes.chaveIniAntiga).split(u'|');
        // A default given at run time replaces the row's text default, so texto() and
        // padraoInteiro() both see the caller's value.
        if (m_padrao)
            m_padraoTexto = m_padrao->texto();
    }
    QString texto() const override { return lido(m_padraoTexto); }
    int inteiro() const override
    {
        // The row decides what a bad number means. Estrita looks the key up with an empty default,
        // so a key missing under all its names throws too. ZeroSeInvalido uses the default for a
        // missing key but gives 0 for unreadable text: with default 1, no key gives 1 and "abc"
        // gives 0.
        switch (m_inteiro) {
        case TLeituraInteiroIni::Estrita: return inteiroEstrito(m_s, m_chave, lido(QString()));
        case TLeituraInteiroIni::ZeroSeInvalido: {
            bool ok = false;
            const int valor = lido(QString::number(padraoInteiro())).trimmed().toInt(&ok);
            return ok ? valor : 0;
        }
        case TLeituraInteiroIni::Padrao: break;
        }
        // Same chain as lido(), in integers: each older name, last to first, has the value found
        // so far as its default, and the current key is asked last so that it wins.
        int valor = padraoInteiro();
        for (auto k = m_antigas.crbegin(); k != m_antigas.crend(); ++k)
            valor = m_s.inteiro(*k, valor);
        return m_s.inteiro(m_chave, valor);
    }
    // The lookup has an empty default, so a missing key and text that is no number end alike: in
    // the run-time default when there is one, else zero. The row's own text default plays no part
    // here.
    Currency moeda() const override
    {
        QString canonico;
        if (!NumeroDeTexto(lido(QString()), canonico))
            return m_padrao ? m_padrao->moeda() : Currency();
        // The decimal text itself is rounded to Currency's number of decimals before the
        // conversion, so the value does not pass through a double.
        return Currency::fromString(ArredondarDecimal(canonico, Currency::kDecimals));
    }
    // Same fallback as moeda(), but the number is not rounded to Currency's decimals.
    double real() const override
    {
        QString canonico;
        if (!NumeroDeTexto(lido(QString()), canonico))
            return m_padrao ? m_padrao->real() : 0.0;
        return canonico.toDouble();
    }
    // No default applies to dates: a key missing under all its names gives a null date, whatever
    // the row or the caller offers.
    QDateTime dataHora() const override { return dataDe(lido(QString())); }

private:
    static QString texto16(const char16_t *t) { return t ? QString::fromUtf16(t) : QString(); }
    // The run-time default is asked for its integer first. If it has none, or there is no such
    // default, the default's text is converted, and empty or non-numeric text counts as 0.
    int padraoInteiro() const
    {
        qint64 valor = 0;
        return m_padrao && m_padrao->inteiro(valor) ? int(valor) : m_padraoTexto.toInt();
    }
    // The key's text, else the older names' in order, else `padrao`.
    QString lido(const QString &padrao) const
    {
        // Built from the weakest source to the strongest, each result being the default of the
        // next lookup. With older names A and B, default "0", A=5 and B=7, valor goes "0", "7",
        // "5"; the current key then replaces 5 if it is given.
        QString valor = padrao;
        for (auto k = m_antigas.crbegin(); k != m_antigas.crend(); ++k)
            valor = m_s.texto(*k, valor);
        return m_s.texto(m_chave, valor);
    }

    // Borrowed from the caller, as is m_padrao; m_padrao is null when the row has no run-time
    // default.
    const SecaoIni &m_s;
    QString m_chave;
    QStringList m_antigas;
    const ValorCampo *m_padrao;
    QString m_padraoTexto;
    TLeituraInteiroIni m_inteiro;
};

// A default given at run time for the row of that tag (another member's value, a setting).
struct PadraoIni {
    // Compared with the row's XML tag, not with its INI key or its older names.
    QStringView tag;
    ValorCampo valor;
};

// The keys of a field table's rows from one section into the group.
template <class G>
void lerCampos(const SecaoIni &s, const TCamposXML<G> &campos, G &grupo, std::initializer_list<PadraoIni> padroes = {})
{
    ParaCadaCampoIni(campos, [&](const TCampoXML<G> &c) {
        // The first default with the row's tag is used. The pointer taken from it stays valid
        // because padroes lives until the whole call ends.
        const auto p = std::find_if(padroes.begin(), padroes.end(), [&](const PadraoIni &d) { return d.tag == c.TAG; });
        c.definir(grupo, FonteIni(s, c, p == padroes.end() ? nullptr : &p->valor));
    });
}

// Holds references to the INI file, the document and the defaults, so all three must outlive it.
// It clears nothing in the document: list entries are added to those already there, and a second
// ler() on the same TNFe would add them again.
class LeitorNFeIni {
public:
    LeitorNFeIni(const base::IniFile &ini, TNFe &nfe, const TPadroesNFeIni &padroes)
        : m_ini(ini), m_nfe(nfe), m_padroes(padroes)
    {
    }

    // Identification must come before the issuer, because lerEmit sets Ide.cUF and fills
    // Ide.cMunFG when lerIde left it at zero.
    void ler()
    {
        lerInfNFe();
        lerIde();
        lerNFref();
        lerEmit();
        lerAvulsa();
        lerDest();
        lerLocal(u"Retirada"_s, true, m_nfe.Retirada);
        lerLocal(u"Entrega"_s, false, m_nfe.Entrega);
        lerAutXML();
        // lerItem does the work and answers whether item i was there, so the loop body stays empty
        // and items are numbered from 1 without gaps.
        for (int i = 1; lerItem(i); ++i) {
        }
        lerTotal();
        lerTransp();
        lerCobr();
        lerPag();
        lerInfAdic();
        lerFechamento();
    }

private:
    SecaoIni secao(const QString &nome) const { return SecaoIni(m_ini, nome); }
    // The first name when a section of that name exists, else the second.
    SecaoIni secao(const QString &nome, const QString &alternativa) const
    {
        // The choice rests on the section's existence alone, and keys of the two are not mixed: if
        // the first exists but lacks a key, the second is not searched for it. When neither exists
        // the result stands for the second name, and its reads give defaults.
        return m_ini.sectionExists(nome) ? secao(nome) : secao(alternativa);
    }
    QString item(const QString &nome, int i) const { return SecaoNumerada(nome, i); }
    // Name of a section nested in an item: i is the item's number, n counts inside it. The width
    // applies to n alone; callers pass 1 for gCred and 2 for origComb.
    QString item(const QString &nome, int i, int n, int largura = 3) const
    {
        return SecaoNumerada(SecaoNumerada(nome, i), n, largura);
    }

    void lerInfNFe();
    void lerIde();
    void lerNFref();
    void lerEmit();
    void lerAvulsa();
    void lerDest();
    void lerLocal(const QString &nome, bool retirada, TLocal &local);
    void lerAutXML();
    bool lerItem(int i);
    void lerProd(const SecaoIni &s, int i, TDetCollectionItem &det);
    void lerListasProduto(int i, TProd &prod);
    void lerDI(int i, TProd &prod);
    void lerVeiculo(int i, TveicProd &v);
    void lerComb(int i, TComb &comb);
    void lerICMS(int i, TICMS &icms);
    void lerImpostos(int i, TImposto &imp);
    void lerPISCOFINS(int i, TImposto &imp);
    void lerISSQN(int i, TISSQN &iss);
    void lerTotal();
    void lerTransp();
    void lerCobr();
    void lerPag();
    void lerInfAdic();
    void lerFechamento();

    const base::IniFile &m_ini;
    TNFe &m_nfe;
    const TPadroesNFeIni &m_padroes;
};

void LeitorNFeIni::lerInfNFe()
{
    QString canonico;
    const SecaoIni s = secao(u"infNFe"_s);
    // The default is applied twice on purpose: the lookup covers a missing key, the next line a
    // key given with no value. If the chosen text is no number, Versao keeps what it had.
    const QString texto = s.texto(u"Versao"_s, m_padroes.versao);
    if (NumeroDeTexto(texto.isEmpty() ? m_padroes.versao : texto, canonico))
        m_nfe.infNFe.Versao = canonico.toDouble();
}

void LeitorNFeIni::lerIde()
{
    // The emission type and the environment fall back to the caller's settings when the section
    // does not give them.
    lerCampos(secao(u"Identificacao"_s, u"ide"_s), CamposIde(), m_nfe.Ide,
              {{u"tpEmis", m_padroes.tpEmis}, {u"tpAmb", m_padroes.tpAmb}});
}

// Each section holds one referenced document. Its kind comes from Tipo or, when that is empty or
// "FIM", from the first telling key found; with neither, the list ends before an entry is added.
void LeitorNFeIni::lerNFref()
{
    // The order of these tests matters because kinds share keys. IE is asked before CNPJ: a
    // section with both is taken as NFP, one with CNPJ alone as NF.
    for (int n = 1;; ++n) {
        const SecaoIni s = secao(SecaoNumerada(u"NFref"_s, n));
        QString tipo = s.texto(u"Tipo"_s);
        if (preenchido(tipo))
            tipo = tipo.toUpper();
        else if (preenchido(s, u"refNFe"_s) || preenchido(s, u"refNFeSig"_s))
            tipo = u"NFE"_s;
        else if (preenchido(s, u"refCTe"_s))
            tipo = u"CTE"_s;
        else if (preenchido(s, u"nECF"_s))
            tipo = u"ECF"_s;
        else if (preenchido(s, u"IE"_s))
            tipo = u"NFP"_s;
        else if (preenchido(s, u"CNPJ"_s))
            tipo = u"NF"_s;
        else
            return;
        TNFrefCollectionItem &ref = *m_nfe.Ide.NFref.New();
        // Both selections are static, so they are built once and not for every reference. Each
        // takes from the common table just the keys of its own kind; SAT shares the one of NFE.
        static const TCamposXML<TNFrefCollectionItem> nfe = SelecaoCampos(CamposNFref(), {{u"refNFe"}, {u"refNFeSig"}});
        static const TCamposXML<TNFrefCollectionItem> cte = SelecaoCampos(CamposNFref(), {{u"refCTe"}});
        if (tipo == u"NFE"_s || tipo == u"SAT"_s) {
            lerCampos(s, nfe, ref);
        } else if (tipo == u"NF"_s) {
            lerCampos(s, CamposRefNF(), ref.RefNF);
        } else if (tipo == u"NFP"_s) {
            // Nested defaults give the order CNPJ, then CPF, then CNPJCPF.
            ref.RefNFP.CNPJCPF = s.texto(u"CNPJ"_s, s.texto(u"CPF"_s, u"CNPJCPF"_s, QString()));
            lerCampos(s, CamposRefNFP(), ref.RefNFP);
        } else if (tipo == u"CTE"_s) {
            lerCampos(s, cte, ref);
        } else if (tipo == u"ECF"_s) {
            lerCampos(s, CamposRefECF(), ref.RefECF);
        }
    }
}

void LeitorNFeIni::lerEmit()
{
    const SecaoIni s = secao(u"Emitente"_s, u"emit"_s);
    TEmit &e = m_nfe.Emit;
    // The order here is CNPJ, then CNPJCPF, then CPF; lerDest does the same, while the delivery
    // places and autXML put CPF before CNPJCPF.
    e.CNPJCPF = s.texto(u"CNPJ"_s, s.texto(u"CNPJCPF"_s, u"CPF"_s, QString()));
    lerCampos(s, CamposEmitNome(), e);
    lerCampos(s, CamposEmitInscricoes(), e);
    lerCampos(s, CamposEnderEmit(), e.EnderEmit);
    // Needs the address read just above. An explicit cUF in the issuer's section wins; otherwise
    // the code is derived from the address's state, trimmed and in capitals, so " sp " is looked
    // up as "SP". This replaces whatever lerIde put in cUF.
    m_nfe.Ide.cUF = s.inteiro(u"cUF"_s, UFToCodigoUF(e.EnderEmit.UF.trimmed().toUpper()));
    // A municipality already read with the identification is kept. Otherwise the issuer's section
    // is asked for cMunFG, then CidadeCod, and the address's municipality is the last resort.
    if (m_nfe.Ide.cMunFG == 0)
        m_nfe.Ide.cMunFG = s.inteiro(u"cMunFG"_s, u"CidadeCod"_s, e.EnderEmit.cMun);
}

void LeitorNFeIni::lerAvulsa()
{
    const SecaoIni s = secao(u"Avulsa"_s);
    // Without a CNPJ the group is left untouched, so the table's defaults do not fill it.
    if (s.texto(u"CNPJ"_s).isEmpty())
        return;
    TAvulsa &a = m_nfe.Avulsa;
    lerCampos(s, CamposAvulsa(), a);
}

void LeitorNFeIni::lerDest()
{
    const SecaoIni s = secao(u"Destinatario"_s, u"dest"_s);
    TDest &d = m_nfe.Dest;
    // Read apart from the tables because three keys feed one member: CNPJ wins, then CNPJCPF, then
    // CPF.
    d.CNPJCPF = s.texto(u"CNPJ"_s, s.texto(u"CNPJCPF"_s, u"CPF"_s, QString()));
    lerCampos(s, CamposDestEstrangeiro(), d);
    lerCampos(s, CamposDest(), d);
    lerCampos(s, CamposEnderDest(), d.EnderDest);
}

// Serves both the pickup and the delivery place; retirada selects the matching table. The street
// decides whether the place exists, and without it the other keys are ignored.
void LeitorNFeIni::lerLocal(const QString &nome, bool retirada, TLocal &l)
{
    const SecaoIni s = secao(nome);
    if (s.texto(u"xLgr"_s).isEmpty())
        return;
    l.CNPJCPF = s.texto(u"CNPJ"_s, s.texto(u"CPF"_s, u"CNPJCPF"_s, QString()));
    lerCampos(s, CamposLocal(retirada), l);
}

void LeitorNFeIni::lerAutXML()
{
    // Gives the document number without punctuation, or empty when there is none. "FIM" is tested
    // on the text as read, before the punctuation is removed.
    const auto documento = [this](const QString &nome) {
        const SecaoIni s = secao(nome);
        const QString lido = s.texto(u"CNPJ"_s, s.texto(u"CPF"_s, u"CNPJCPF"_s, QString()));
        return ehFim(lido) ? QString() : fiscalutil::documentoSemPontuacao(lido);
    };
    for (int n = 1;; ++n) {
        // Each number is tried with the default digit width first, then with two digits, so a text
        // may use either form. The list ends when neither gives a document.
        QString doc = documento(SecaoNumerada(u"autXML"_s, n));
        if (doc.isEmpty())
            doc = documento(SecaoNumerada(u"autXML"_s, n, 2));
        if (doc.isEmpty())
            return;
        m_nfe.autXML.New()->CNPJCPF = doc;
    }
}

// Answers false when the item's section has no product code, which ends the loop in ler(). The
// test comes before New(), so no empty item is left at the end of the list.
bool LeitorNFeIni::lerItem(int i)
{
    const SecaoIni s = secao(item(u"Produto"_s, i), item(u"det"_s, i));
    if (!presente(s, u"Codigo"_s) && !presente(s, u"cProd"_s))
        return false;
    TDetCollectionItem &det = *m_nfe.Det.New();
    lerProd(s, i, det);
    lerListasProduto(i, det.Prod);
    const SecaoIni devol = secao(item(u"impostoDevol"_s, i));
    // Must follow lerProd, which sets pDevol and vIPIDevol from the product's section: what this
    // section's tables set then has the last word.
    if (preenchido(devol, u"pDevol"_s)) {
        lerCampos(devol, CamposImpostoDevol(), det);
        lerCampos(devol, CamposIPIDevol(), det);
    }
    lerVeiculo(i, det.Prod.veicProd);
    for (int n = 1;; ++n) {
        const SecaoIni m = secao(item(u"Medicamento"_s, i, n), item(u"med"_s, i, n));
        // Medicines of layouts before 4.00 have no ANVISA code: their batch says they are there.
        if (!preenchido(m, u"cProdANVISA"_s) && !preenchido(m, u"nLote"_s))
            break;
        lerCampos(m, CamposMed(), *det.Prod.med.New());
    }
    // A weapon without nSerie ends the list, and the later numbers are not looked at.
    for (int n = 1;; ++n) {
        const SecaoIni a = secao(item(u"Arma"_s, i, n));
        if (!preenchido(a, u"nSerie"_s))
            break;
        lerCampos(a, CamposArma(), *det.Prod.arma.New());
    }
    lerComb(i, det.Prod.comb);
    lerImpostos(i, det.Imposto);
    // The field's name is the group's attribute in the XML: read here.
    for (const auto &[nome, fisco, obs] :
         {std::tuple{u"obsContItem"_s, false, &det.obsCont}, std::tuple{u"obsFiscoItem"_s, true, &det.obsFisco}}) {
        const SecaoIni o = secao(item(nome, i));
        obs->xCampo = o.texto(u"xCampo"_s);
        lerCampos(o, CamposObsItem(fisco), *obs);
    }
    return true;
}

void LeitorNFeIni::lerProd(const SecaoIni &s, int i, TDetCollectionItem &det)
{
    TProd &p = det.Prod;
    // Taken from the section's number, not from a key in it.
    p.nItem = i;
    det.infAdProd = s.texto(u"infAdProd"_s);
    lerCampos(s, CamposProdCodigo(), p);
    // Assigned just when there is text, so an empty or missing code keeps the value the product
    // already had. cEANTrib below follows the same rule.
    const QString ean = s.texto(u"cEAN"_s, u"EAN"_s, QString());
    if (!ean.isEmpty())
        p.cEAN = ean;
    lerCampos(s, CamposProdCodigoBarra(), p);
    p.xProd = s.texto(u"xProd"_s, u"Descricao"_s, QString());
    for (const TCamposXML<TProd> *t : {&CamposProdNCM(), &CamposProdCEST(), &CamposProdComercial()})
        lerCampos(s, *t, p);
    const QString eanTrib = s.texto(u"cEANTrib"_s);
    if (!eanTrib.isEmpty())
        p.cEANTrib = eanTrib;
    // Must come after the commercial table, whose values are the defaults here. With uCom "UN",
    // qCom 10 and vUnCom 5 and no taxable keys given, uTrib, qTrib and vUnTrib become "UN", 10 and
    // 5.
    lerCampos(s, CamposProdTributavel(), p, {{u"uTrib", p.uCom}, {u"qTrib", p.qCom}, {u"vUnTrib", p.vUnCom}});
    lerCampos(s, CamposProdPedido(), p);
    lerCampos(s, CamposProdRECOPI(), p);
    // First values for the returned-goods fields; lerItem may replace them from the item's
    // impostoDevol section.
    det.pDevol = s.moeda(u"pDevol"_s);
    det.vIPIDevol = s.moeda(u"vIPIDevol"_s);
    det.Imposto.vTotTrib = s.moeda(u"vTotTrib"_s);
}

void LeitorNFeIni::lerListasProduto(int i, TProd &p)
{
    // The number inside the item has width 1 here, so the list stops at 9 even if each section is
    // filled.
    for (int n = 1; n <= 9; ++n) {
        const SecaoIni s = secao(item(u"gCred"_s, i, n, 1));
        if (!preenchido(s, u"cCredPresumido"_s))
            break;
        lerCampos(s, CamposCredPresumido(), *p.CredPresumido.New());
    }
    for (int n = 1;; ++n) {
        const SecaoIni s = secao(item(u"NVE"_s, i, n));
        if (!preenchido(s, u"NVE"_s))
            break;
        p.NVE.New()->NVE = s.texto(u"NVE"_s);
    }
    for (int n = 1;; ++n) {
        const SecaoIni s = secao(item(u"rastro"_s, i, n));
        if (!preenchido(s, u"nLote"_s))
            break;
        lerCampos(s, CamposRastro(), *p.rastro.New());
    }
    lerDI(i, p);
    for (int n = 1;; ++n) {
        const SecaoIni s = secao(item(u"detExport"_s, i, n));
        // One of the three keys is enough to keep the entry; the list ends when all are empty or
        // "FIM".
        if (!preenchido(s, u"nRE"_s) && !preenchido(s, u"chNFe"_s) && !preenchido(s, u"nDraw"_s))
            break;
        TdetExportCollectionItem &e = *p.detExport.New();
        lerCampos(s, CamposDetExport(), e);
        lerCampos(s, CamposExportInd(), e);
    }
}

void LeitorNFeIni::lerDI(int i, TProd &p)
{
    for (int n = 1;; ++n) {
        const SecaoIni s = secao(item(u"DI"_s, i, n));
        // Here the long name wins over the XML name.
        const QString nDi = s.texto(u"NumeroDI"_s, s.texto(u"nDi"_s));
        // Checked before New(), so the section that ends the list leaves no empty declaration
        // behind.
        if (!preenchido(nDi))
            break;
        TDICollectionItem &di = *p.DI.New();
        lerCampos(s, CamposDI(), di);
        lerCampos(s, CamposDIExportador(), di);
        di.CNPJ = s.texto(u"CNPJ"_s);
        for (int a = 1;; ++a) {
            // Three numbers build the name: the item, the declaration in it and the addition in
            // that. The long or the short name is chosen anew for each addition.
            const QString nome = SecaoNumerada(item(u"LADI"_s, i, n), a);
            const SecaoIni ad = m_ini.sectionExists(nome) ? secao(nome) : secao(SecaoNumerada(item(u"adi"_s, i, n), a));
            if (!preenchido(ad.texto(u"nAdicao"_s, u"NumeroAdicao"_s, QString())))
                break;
            // An addition without its own sequence gets its position in the declaration: the
            // second one gets 2.
            lerCampos(ad, CamposAdi(), *di.adi.New(), {{u"nSeqAdic", a}});
        }
    }
}

void LeitorNFeIni::lerVeiculo(int i, TveicProd &v)
{
    const SecaoIni s = secao(item(u"Veiculo"_s, i), item(u"veicProd"_s, i));
    // The chassis decides whether the vehicle group exists; without it v is left as it was.
    if (s.texto(u"Chassi"_s).isEmpty())
        return;
    lerCampos(s, CamposVeicProd(), v);
}

void LeitorNFeIni::lerComb(int i, TComb &c)
{
    const SecaoIni s = secao(item(u"Combustivel"_s, i), item(u"comb"_s, i));
    // The ANP product code guards all that follows, so without it the origins, CIDE, the pump
    // readings and the fuel's ICMS sections are not read either.
    if (s.texto(u"cProdANP"_s).isEmpty())
        return;
    for (const TCamposXML<TComb> *t : {&CamposComb(), &CamposCombUFCons(), &CamposCombBio()})
        lerCampos(s, *t, c);
    for (int n = 1;; ++n) {
        const SecaoIni o = secao(item(u"origComb"_s, i, n, 2));
        if (!preenchido(o, u"cUFOrig"_s))
            break;
        lerCampos(o, CamposOrigComb(), *c.origComb.New());
    }
    const SecaoIni cide = secao(item(u"CIDE"_s, i));
    // CIDE, encerrante and ICMSComb have no test of their own, so their tables run even when the
    // section is missing. ICMSInter and ICMSCons are read just when their base key has text.
    lerCampos(cide, CamposCIDE(), c.CIDE);
    const SecaoIni enc = secao(item(u"encerrante"_s, i));
    lerCampos(enc, CamposEncerrante(), c.encerrante);
    const SecaoIni icms = secao(item(u"ICMSComb"_s, i));
    lerCampos(icms, CamposICMSComb(), c.ICMS);
    const SecaoIni inter = secao(item(u"ICMSInter"_s, i));
    if (!inter.texto(u"vBCICMSSTDest"_s).isEmpty()) {
        lerCampos(inter, CamposICMSInter(), c.ICMSInter);
    }
    const SecaoIni cons = secao(item(u"ICMSCons"_s, i));
    if (!cons.texto(u"vBCICMSSTCons"_s).isEmpty()) {
        lerCampos(cons, CamposICMSCons(), c.ICMSCons);
    }
}

void LeitorNFeIni::lerICMS(int i, TICMS &c)
{
    const SecaoIni s = secao(item(u"ICMS"_s, i));
    // Either code is enough: CST for the normal regime, CSOSN for the Simples Nacional. With both
    // empty the group stays untouched.
    if (s.texto(u"CST"_s).isEmpty() && s.texto(u"CSOSN"_s).isEmpty())
        return;
    lerCampos(s, CamposICMS(), c);
    // The text's code of the Simples Nacional is taken as written, not read as a number.
    c.CSOSN = s.codigo(StrToCSOSNIcms, u"CSOSN"_s, QString());
}

void LeitorNFeIni::lerImpostos(int i, TImposto &imp)
{
    lerICMS(i, imp.ICMS);
    const SecaoIni uf = secao(item(u"ICMSUFDest"_s, i));
    // The destination's base has to be written for the group to be read; a base written as "0" is
    // still text and passes.
    if (!uf.texto(u"vBCUFDest"_s).isEmpty()) {
        lerCampos(uf, CamposICMSUFDest(), imp.ICMSUFDest);
    }
    const SecaoIni ipi = secao(item(u"IPI"_s, i));
    if (!ipi.texto(u"CST"_s).isEmpty()) {
        bool ok = false;
        imp.IPI.CST = StrToCSTIpi(ok, ipi.texto(u"CST"_s));
        // The code must be a known one. For an unknown CST both tables are skipped and the other
        // IPI keys are ignored.
        if (ok) {
            lerCampos(ipi, CamposIPI(), imp.IPI);
            lerCampos(ipi, CamposIPITrib(), imp.IPI);
        }
    }
    const SecaoIni ii = secao(item(u"II"_s, i));
    // Either name of the base admits the group, the XML name being asked first.
    if (!ii.texto(u"vBC"_s, u"ValorBase"_s, QString()).isEmpty()) {
        lerCampos(ii, CamposII(), imp.II);
    }
    lerPISCOFINS(i, imp);
    lerISSQN(i, imp.ISSQN);
}

void LeitorNFeIni::lerPISCOFINS(int i, TImposto &imp)
{
    // The substitution sections: by their long names first, then by the XML names.
    const auto temST = [](const SecaoIni &s) {
        QString junto = s.texto(u"ValorBase"_s, u"F"_s) + s.texto(u"Quantidade"_s, u"IM"_s);
        if (junto == u"FIM"_s)
            junto = s.texto(u"vBC"_s, u"F"_s) + s.texto(u"qBCProd"_s, u"IM"_s);
        return !junto.isEmpty() && junto != u"FIM"_s;
    };
    const SecaoIni pis = secao(item(u"PIS"_s, i));
    if (!pis.texto(u"CST"_s).isEmpty()) {
        bool ok = false;
        imp.PIS.CST = StrToCSTPis(ok, pis.texto(u"CST"_s));
        // As with the IPI, an unknown CST keeps the table from being read; COFINS below follows
        // the same pattern.
        if (ok) {
            lerCampos(pis, CamposPIS(), imp.PIS);
        }
    }
    const SecaoIni pisst = secao(item(u"PISST"_s, i));
    if (temST(pisst)) {
        lerCampos(pisst, CamposPISST(), imp.PISST);
    }
    const SecaoIni cofins = secao(item(u"COFINS"_s, i));
    if (!cofins.texto(u"CST"_s).isEmpty()) {
        bool ok = false;
        imp.COFINS.CST = StrToCSTCofins(ok, cofins.texto(u"CST"_s));
        if (ok) {
            lerCampos(cofins, CamposCOFINS(), imp.COFINS);
        }
    }
    const SecaoIni cofinsst = secao(item(u"COFINSST"_s, i));
    if (temST(cofinsst)) {
        lerCampos(cofinsst, CamposCOFINSST(), imp.COFINSST);
    }
}

void LeitorNFeIni::lerISSQN(int i, TISSQN &iss)
{
    const SecaoIni s = secao(item(u"ISSQN"_s, i));
    // The long name is read after the XML name here: it wins when both are given.
    const Currency base = s.moeda(u"ValorBase"_s, {}, s.moeda(u"vBC"_s));
    // A base of zero or less means the item has no ISSQN, and the whole group is skipped, other
    // keys included.
    if (base <= Currency())
        return;
    lerCampos(s, CamposISSQN(), iss);
    // Set after the table so that the base chosen above stands, whatever the table read. With
    // ValorBase=200 and vBC=150 the result is 200.
    iss.vBC = base;
}

// The totals are copied from the text and not summed from the items. None of the three sections
// has a presence test, so missing ones give the tables' defaults.
void LeitorNFeIni::lerTotal()
{
    const SecaoIni s = secao(u"Total"_s);
    lerCampos(s, CamposICMSTot(), m_nfe.Total.ICMSTot);

    const SecaoIni iss = secao(u"ISSQNtot"_s);
    TISSQNtot &q = m_nfe.Total.ISSQNtot;
    lerCampos(iss, CamposISSQNtot(), q);
    lerCampos(iss, CamposISSQNtotRegime(), q);

    lerCampos(secao(u"retTrib"_s), CamposRetTrib(), m_nfe.Total.retTrib);
}

void LeitorNFeIni::lerTransp()
{
    const SecaoIni s = secao(u"Transportador"_s, u"transp"_s);
    TTransp &t = m_nfe.Transp;
    lerCampos(s, CamposTranspModalidade(), t);
    t.Transporta.CNPJCPF = s.texto(u"CNPJCPF"_s);
    lerCampos(s, CamposTransporta(), t.Transporta);
    lerCampos(s, CamposRetTransp(), t.retTransp);
    // Read apart from the table because of its older name CidadeCod; zero when neither key is
    // given.
    t.retTransp.cMunFG = s.inteiro(u"cMunFG"_s, u"CidadeCod"_s, 0);
    lerCampos(s, CamposVeicTransp(), t.veicTransp);
    lerCampos(s, CamposTranspBalsa(), t);
    for (int n = 1;; ++n) {
        const SecaoIni r = secao(SecaoNumerada(u"Reboque"_s, n));
        if (!preenchido(r, u"placa"_s))
            break;
        lerCampos(r, CamposReboque(), *t.Reboque.New());
    }
    for (int n = 1;; ++n) {
        const SecaoIni v = secao(SecaoNumerada(u"Volume"_s, n), SecaoNumerada(u"vol"_s, n));
        // The six values are read beforehand just for the test below: one filled field makes a
        // volume, and the list ends when all six are empty or "FIM". The table then reads the
        // section again into the new entry.
        const QString qVol = v.texto(u"qVol"_s, u"Quantidade"_s, QString());
        const QString esp = v.texto(u"esp"_s, u"Especie"_s, QString());
        const QString marca = v.texto(u"Marca"_s);
        const QString nVol = v.texto(u"nVol"_s, u"Numeracao"_s, QString());
        const QString pesoL = v.texto(u"pesoL"_s, u"PesoLiquido"_s, QString());
        const QString pesoB = v.texto(u"pesoB"_s, u"PesoBruto"_s, QString());
        if (!preenchido(qVol) && !preenchido(esp) && !preenchido(marca) && !preenchido(nVol) && !preenchido(pesoL) &&
            !preenchido(pesoB))
            break;
        TVolCollectionItem &vol = *t.Vol.New();
        lerCampos(v, CamposVol(), vol);
        for (int l = 1;; ++l) {
            // The first number is the volume's, the second counts its seals from 1 again, which
            // ties each seal to its volume.
            const SecaoIni lacre = secao(SecaoNumerada(SecaoNumerada(u"lacres"_s, n), l),
                                         SecaoNumerada(SecaoNumerada(u"Lacre"_s, n), l));
            if (!preenchido(lacre, u"nLacre"_s))
                break;
            vol.Lacres.New()->nLacre = lacre.texto(u"nLacre"_s);
        }
    }
}

void LeitorNFeIni::lerCobr()
{
    const SecaoIni f = secao(u"Fatura"_s, u"fat"_s);
    // The invoice is read without a test; the instalments below end at the first one without a
    // number.
    lerCampos(f, CamposFat(), m_nfe.Cobr.Fat);
    for (int n = 1;; ++n) {
        const SecaoIni d = secao(SecaoNumerada(u"Duplicata"_s, n), SecaoNumerada(u"dup"_s, n));
        const QString nDup = d.texto(u"nDup"_s, u"Numero"_s, QString());
        if (!preenchido(nDup))
            break;
        lerCampos(d, CamposDup(), *m_nfe.Cobr.Dup.New());
    }
}

void LeitorNFeIni::lerPag()
{
    for (int n = 1;; ++n) {
        const SecaoIni s = secao(SecaoNumerada(u"pag"_s, n));
        if (!preenchido(s, u"tpag"_s))
            break;
        TpagCollectionItem &p = *m_nfe.pag.New();
        lerCampos(s, CamposDetPag(), p);
        // Set after the table, from the key's text through the conversion function, so this value
        // is the one that stays.
        p.indPag = s.codigo(StrToIndicadorPagamento, u"indPag"_s, QString());
        lerCampos(s, CamposCard(), p);
        // The change belongs to the whole list of payments, not to one entry. A later section
        // replaces it only with a positive value: 5 in the first and none in the second leaves 5.
        const Currency troco = s.moeda(u"vTroco"_s);
        if (troco > Currency())
            m_nfe.pag.vTroco = troco;
    }
    // Outside the loop, so the intermediary is read even when there are no payments.
    lerCampos(secao(u"infIntermed"_s), CamposInfIntermed(), m_nfe.infIntermed);
}

void LeitorNFeIni::lerInfAdic()
{
    const SecaoIni s = secao(u"DadosAdicionais"_s, u"infAdic"_s);
    TInfAdic &a = m_nfe.InfAdic;
    lerCampos(s, CamposInfAdic(), a);
    // Shared by the taxpayer's and the tax authority's remarks: fisco selects the table, and an
    // empty alternativa means the section has no older name. The older name is tried number by
    // number, so one list may mix both.
    const auto lerObs = [this](TobsContCollection &lista, bool fisco, const QString &nome, const QString &alternativa) {
        for (int n = 1;; ++n) {
            const SecaoIni o = alternativa.isEmpty() ? secao(SecaoNumerada(nome, n))
                                                     : secao(SecaoNumerada(nome, n), SecaoNumerada(alternativa, n));
            // The field's name is the group's attribute in the XML: read here.
            const QString xCampo = o.texto(u"xCampo"_s, u"Campo"_s, QString());
            if (!preenchido(xCampo))
                break;
            TobsContCollectionItem &obs = *lista.New();
            obs.xCampo = xCampo;
            lerCampos(o, CamposObsCont(fisco), obs);
        }
    };
    // The older name here is numbered, which sets it apart from the plain infAdic section read
    // above.
    lerObs(a.obsCont, false, u"obsCont"_s, u"InfAdic"_s);
    lerObs(a.obsFisco, true, u"obsFisco"_s, QString());
    for (int n = 1;; ++n) {
        const SecaoIni p = secao(SecaoNumerada(u"procRef"_s, n));
        if (!preenchido(p, u"nProc"_s))
            break;
        lerCampos(p, CamposProcRef(), *a.procRef.New());
    }
}

void LeitorNFeIni::lerFechamento()
{
    const SecaoIni e = secao(u"exporta"_s);
    // Either state of exit is enough to read the export group; with both empty it stays untouched.
    if (!e.texto(u"UFembarq"_s).isEmpty() || !e.texto(u"UFSaidaPais"_s).isEmpty()) {
        lerCampos(e, CamposExporta(), m_nfe.exporta);
    }
    const SecaoIni c = secao(u"compra"_s);
    // One of the three purchase keys with text is enough.
    if (!c.texto(u"xNEmp"_s).isEmpty() || !c.texto(u"xPed"_s).isEmpty() || !c.texto(u"xCont"_s).isEmpty()) {
        lerCampos(c, CamposCompra(), m_nfe.compra);
    }
    const SecaoIni cana = secao(u"cana"_s);
    TCana &k = m_nfe.cana;
    // The sugar cane group has no presence test, so its tables run on each reading, and the two
    // lists below follow on their own.
    for (const TCamposXML<TCana> *t : {&CamposCanaSafra(), &CamposCanaTotais(), &CamposCanaValores()})
        lerCampos(cana, *t, k);
    for (int n = 1;; ++n) {
        const SecaoIni d = secao(SecaoNumerada(u"forDia"_s, n));
        if (!preenchido(d, u"dia"_s))
            break;
        TForDiaCollectionItem &dia = *k.fordia.New();
        // The day is the group's attribute in the XML, read strictly here.
        dia.dia = inteiroEstrito(d, u"dia"_s, d.texto(u"dia"_s));
        lerCampos(d, CamposForDia(), dia);
    }
    for (int n = 1;; ++n) {
        const SecaoIni d = secao(SecaoNumerada(u"deduc"_s, n));
        if (!preenchido(d, u"xDed"_s))
            break;
        lerCampos(d, CamposDeduc(), *k.deduc.New());
    }
    const SecaoIni supl = secao(u"infNFeSupl"_s);
    // From here on the section's existence is the test: a section that is there is read even if
    // its keys are empty.
    if (supl.existe())
        lerCampos(supl, CamposInfNFeSupl(), m_nfe.infNFeSupl);
    const SecaoIni resp = secao(u"infRespTec"_s);
    if (resp.existe()) {
        m_nfe.infRespTec.CNPJ = resp.texto(u"CNPJ"_s);
        lerCampos(resp, CamposInfRespTec(), m_nfe.infRespTec);
    }
    const SecaoIni def = secao(u"defensivo"_s);
    if (def.existe()) {
        lerCampos(def, CamposDefensivo(), m_nfe.agropecuario.defensivo);
    }
    const SecaoIni guia = secao(u"guiaTransito"_s);
    if (guia.existe())
        lerCampos(guia, CamposGuiaTransito(), m_nfe.agropecuario.guiaTransito);
}

} // namespace

// Fills nfe in place. A strict key with a bad value throws base::Error out of here, and nfe then
// keeps what was read up to that point.
void LerNFeIni(const base::IniFile &ini, TNFe &nfe, const TPadroesNFeIni &padroes)
{
    LeitorNFeIni(ini, nfe, padroes).ler();
}

} // namespace nfe
