// Reading the NF-e INI exchange text into the document model. Sections have an older long name and
// the XML tag name (the long one is used when it exists), keys likewise (the XML name wins when
// both are given). A numbered list ends at the first number whose section fails its presence
// test, and "FIM" counts as absent there.
#include "documents/nfe/NFeIni.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/SecaoIni.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Documento.h"

#include <QTime>

using namespace dfe;

namespace nfe {

using namespace docfiscal;
using namespace Qt::StringLiterals;
using base::Currency;

namespace {

bool ehFim(const QString &valor)
{
    return valor.compare(u"FIM"_s, Qt::CaseInsensitive) == 0;
}

// The value is there for a presence test: not empty and not "FIM".
bool preenchido(const QString &valor)
{
    return !valor.isEmpty() && !ehFim(valor);
}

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
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == u"0"_s)
        return {};
    if (const std::optional<QDateTime> dh = DataHoraIni(t))
        return *dh;
    for (const QString &formato : {u"HH:mm:ss"_s, u"H:mm:ss"_s, u"HH:mm"_s, u"H:mm"_s}) {
        const QTime hora = QTime::fromString(t, formato);
        if (hora.isValid())
            return QDateTime(QDate(1899, 12, 30), hora);
    }
    return {};
}

QDateTime data(const SecaoIni &s, const QString &chave, const QString &alternativa = {})
{
    return dataDe(alternativa.isEmpty() ? s.texto(chave) : s.texto(chave, alternativa, QString()));
}

// A key read strictly: anything but an integer stops the reading.
int inteiroEstrito(const SecaoIni &s, const QString &chave, const QString &alternativa = {})
{
    const QString texto = alternativa.isEmpty() ? s.texto(chave) : s.texto(chave, alternativa, QString());
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(u"O valor \"%1\" da chave %2 da seção [%3] não é um número inteiro."_s.arg(texto, chave, s.nome()));
    return valor;
}

// An integer that falls back to 0 when its text is no integer (the default counts only when absent).
int inteiroOuZero(const SecaoIni &s, const QString &chave, const QString &alternativa, int padrao)
{
    const QString texto = s.texto(chave, alternativa, QString::number(padrao)).trimmed();
    bool ok = false;
    const int valor = texto.toInt(&ok);
    return ok ? valor : 0;
}

class LeitorNFeIni {
public:
    LeitorNFeIni(const base::IniFile &ini, TNFe &nfe, const TPadroesNFeIni &padroes)
        : m_ini(ini), m_nfe(nfe), m_padroes(padroes)
    {
    }

    void ler()
    {
        lerInfNFe();
        lerIde();
        lerNFref();
        lerEmit();
        lerAvulsa();
        lerDest();
        lerLocal(u"Retirada"_s, m_nfe.Retirada);
        lerLocal(u"Entrega"_s, m_nfe.Entrega);
        lerAutXML();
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
        return m_ini.sectionExists(nome) ? secao(nome) : secao(alternativa);
    }
    QString item(const QString &nome, int i) const { return SecaoNumerada(nome, i); }
    QString item(const QString &nome, int i, int n, int largura = 3) const
    {
        return SecaoNumerada(SecaoNumerada(nome, i), n, largura);
    }

    void lerInfNFe();
    void lerIde();
    void lerNFref();
    void lerEmit();
    void lerEndereco(const SecaoIni &s, TEndereco &e);
    void lerAvulsa();
    void lerDest();
    void lerLocal(const QString &nome, TLocal &local);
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
    const QString texto = s.texto(u"Versao"_s, m_padroes.versao);
    if (NumeroDeTexto(texto.isEmpty() ? m_padroes.versao : texto, canonico))
        m_nfe.infNFe.Versao = canonico.toDouble();
}

void LeitorNFeIni::lerIde()
{
    const SecaoIni s = secao(u"Identificacao"_s, u"ide"_s);
    TIde &ide = m_nfe.Ide;
    ide.cNF = s.inteiro(u"cNF"_s, u"Codigo"_s, 0);
    ide.natOp = s.texto(u"natOp"_s, u"NaturezaOperacao"_s, QString());
    ide.indPag = s.codigo(StrToIndicadorPagamento, u"indPag"_s, s.texto(u"FormaPag"_s, u"0"_s));
    ide.modelo = s.inteiro(u"mod"_s, u"Modelo"_s, 65);
    ide.serie = s.inteiro(u"Serie"_s, 1);
    ide.nNF = s.inteiro(u"nNF"_s, u"Numero"_s, 0);
    ide.dEmi = dataDe(s.texto(u"dhEmi"_s, s.texto(u"dEmi"_s, u"Emissao"_s, u"0"_s)));
    ide.dSaiEnt = dataDe(s.texto(u"dhSaiEnt"_s, s.texto(u"dSaiEnt"_s, u"Saida"_s, u"0"_s)));
    ide.hSaiEnt = data(s, u"hSaiEnt"_s);
    ide.tpNF = s.codigo(StrToTipoNFe, u"tpNF"_s, s.texto(u"Tipo"_s, u"1"_s));
    ide.idDest = s.codigo(StrToDestinoOperacao, u"idDest"_s, u"1"_s);
    ide.tpImp = s.codigo(StrToTipoImpressao, u"tpImp"_s, u"1"_s);
    ide.tpEmis = s.codigo(StrToTipoEmissao, u"tpEmis"_s, m_padroes.tpEmis);
    ide.tpAmb = s.codigo(StrToTipoAmbiente, u"tpAmb"_s, m_padroes.tpAmb);
    ide.finNFe = s.codigo(StrToFinalidadeNFe, u"finNFe"_s, s.texto(u"Finalidade"_s, u"0"_s));
    ide.indFinal = s.codigo(StrToConsumidorFinal, u"indFinal"_s, u"0"_s);
    ide.indPres = s.codigo(StrToPresencaComprador, u"indPres"_s, u"0"_s);
    ide.indIntermed = s.codigo(StrToIndIntermed, u"indIntermed"_s, QString());
    ide.procEmi = s.codigo(StrToProcessoEmissao, u"procEmi"_s, u"0"_s);
    ide.verProc = s.texto(u"verProc"_s, u"DAZuNFe"_s);
    ide.dhCont = data(s, u"dhCont"_s);
    ide.xJust = s.texto(u"xJust"_s);
    ide.cMunFG = s.inteiro(u"cMunFG"_s, 0);
}

void LeitorNFeIni::lerNFref()
{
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
        if (tipo == u"NFE"_s || tipo == u"SAT"_s) {
            ref.refNFe = s.texto(u"refNFe"_s);
            ref.refNFeSig = s.texto(u"refNFeSig"_s);
        } else if (tipo == u"NF"_s) {
            ref.RefNF.cUF = s.inteiro(u"cUF"_s, 0);
            ref.RefNF.AAMM = s.texto(u"AAMM"_s);
            ref.RefNF.CNPJ = s.texto(u"CNPJ"_s);
            ref.RefNF.modelo = s.inteiro(u"mod"_s, u"Modelo"_s, 0);
            ref.RefNF.serie = s.inteiro(u"Serie"_s, 0);
            ref.RefNF.nNF = s.inteiro(u"nNF"_s, 0);
        } else if (tipo == u"NFP"_s) {
            ref.RefNFP.cUF = s.inteiro(u"cUF"_s, 0);
            ref.RefNFP.AAMM = s.texto(u"AAMM"_s);
            ref.RefNFP.CNPJCPF = s.texto(u"CNPJ"_s, s.texto(u"CPF"_s, u"CNPJCPF"_s, QString()));
            ref.RefNFP.IE = s.texto(u"IE"_s);
            ref.RefNFP.modelo = s.texto(u"mod"_s, u"Modelo"_s, QString());
            ref.RefNFP.serie = s.inteiro(u"Serie"_s, 0);
            ref.RefNFP.nNF = s.inteiro(u"nNF"_s, 0);
        } else if (tipo == u"CTE"_s) {
            ref.refCTe = s.texto(u"refCTe"_s);
        } else if (tipo == u"ECF"_s) {
            // Texts written before "mod" was the written key hold the model under "modelo".
            ref.RefECF.modelo = s.codigo(StrToECFModRef, u"mod"_s, s.texto(u"ModECF"_s, s.texto(u"modelo"_s)));
            ref.RefECF.nECF = s.texto(u"nECF"_s);
            ref.RefECF.nCOO = s.texto(u"nCOO"_s);
        }
    }
}

void LeitorNFeIni::lerEndereco(const SecaoIni &s, TEndereco &e)
{
    e.xLgr = s.texto(u"xLgr"_s, u"Logradouro"_s, QString());
    const QString nro = s.texto(u"nro"_s, u"Numero"_s, QString());
    if (!nro.isEmpty())
        e.nro = nro;
    const QString xCpl = s.texto(u"xCpl"_s, u"Complemento"_s, QString());
    if (!xCpl.isEmpty())
        e.xCpl = xCpl;
    e.xBairro = s.texto(u"xBairro"_s, u"Bairro"_s, QString());
    e.cMun = s.inteiro(u"cMun"_s, u"CidadeCod"_s, 0);
    e.xMun = s.texto(u"xMun"_s, u"Cidade"_s, QString());
    e.UF = s.texto(u"UF"_s);
    e.CEP = s.inteiro(u"CEP"_s, 0);
    e.cPais = s.inteiro(u"cPais"_s, u"PaisCod"_s, 1058);
    e.xPais = s.texto(u"xPais"_s, u"Pais"_s, u"BRASIL"_s);
    e.fone = s.texto(u"Fone"_s);
}

void LeitorNFeIni::lerEmit()
{
    const SecaoIni s = secao(u"Emitente"_s, u"emit"_s);
    TEmit &e = m_nfe.Emit;
    e.CNPJCPF = s.texto(u"CNPJ"_s, s.texto(u"CNPJCPF"_s, u"CPF"_s, QString()));
    e.xNome = s.texto(u"xNome"_s, u"Razao"_s, QString());
    e.xFant = s.texto(u"xFant"_s, u"Fantasia"_s, QString());
    e.IE = s.texto(u"IE"_s);
    e.IEST = s.texto(u"IEST"_s);
    e.IM = s.texto(u"IM"_s);
    e.CNAE = s.texto(u"CNAE"_s);
    e.CRT = s.codigo(StrToCRT, u"CRT"_s, u"3"_s);
    lerEndereco(s, e.EnderEmit);
    m_nfe.Ide.cUF = s.inteiro(u"cUF"_s, UFToCodigoUF(e.EnderEmit.UF.trimmed().toUpper()));
    if (m_nfe.Ide.cMunFG == 0)
        m_nfe.Ide.cMunFG = s.inteiro(u"cMunFG"_s, u"CidadeCod"_s, e.EnderEmit.cMun);
}

void LeitorNFeIni::lerAvulsa()
{
    const SecaoIni s = secao(u"Avulsa"_s);
    if (s.texto(u"CNPJ"_s).isEmpty())
        return;
    TAvulsa &a = m_nfe.Avulsa;
    a.CNPJ = s.texto(u"CNPJ"_s);
    a.xOrgao = s.texto(u"xOrgao"_s);
    a.matr = s.texto(u"matr"_s);
    a.xAgente = s.texto(u"xAgente"_s);
    a.fone = s.texto(u"fone"_s);
    a.UF = s.texto(u"UF"_s);
    a.nDAR = s.texto(u"nDAR"_s);
    a.dEmi = data(s, u"dEmi"_s);
    a.vDAR = s.moeda(u"vDAR"_s);
    a.repEmi = s.texto(u"repEmi"_s);
    a.dPag = data(s, u"dPag"_s);
}

void LeitorNFeIni::lerDest()
{
    const SecaoIni s = secao(u"Destinatario"_s, u"dest"_s);
    TDest &d = m_nfe.Dest;
    d.idEstrangeiro = s.texto(u"idEstrangeiro"_s);
    d.CNPJCPF = s.texto(u"CNPJ"_s, s.texto(u"CNPJCPF"_s, u"CPF"_s, QString()));
    d.xNome = s.texto(u"xNome"_s, u"NomeRazao"_s, QString());
    d.indIEDest = s.codigo(StrToIndIEDest, u"indIEDest"_s, u"1"_s);
    d.IE = s.texto(u"IE"_s);
    d.ISUF = s.texto(u"ISUF"_s);
    d.IM = s.texto(u"IM"_s);
    d.Email = s.texto(u"Email"_s);
    lerEndereco(s, d.EnderDest);
}

void LeitorNFeIni::lerLocal(const QString &nome, TLocal &l)
{
    const SecaoIni s = secao(nome);
    if (s.texto(u"xLgr"_s).isEmpty())
        return;
    l.CNPJCPF = s.texto(u"CNPJ"_s, s.texto(u"CPF"_s, u"CNPJCPF"_s, QString()));
    l.xNome = s.texto(u"xNome"_s);
    l.xLgr = s.texto(u"xLgr"_s);
    l.nro = s.texto(u"nro"_s);
    l.xCpl = s.texto(u"xCpl"_s);
    l.xBairro = s.texto(u"xBairro"_s);
    l.cMun = s.inteiro(u"cMun"_s, 0);
    l.xMun = s.texto(u"xMun"_s);
    l.UF = s.texto(u"UF"_s);
    l.CEP = s.inteiro(u"CEP"_s, 0);
    l.cPais = s.inteiro(u"cPais"_s, u"PaisCod"_s, 1058);
    l.xPais = s.texto(u"xPais"_s, u"Pais"_s, u"BRASIL"_s);
    l.fone = s.texto(u"Fone"_s);
    l.Email = s.texto(u"Email"_s);
    l.IE = s.texto(u"IE"_s);
}

void LeitorNFeIni::lerAutXML()
{
    const auto documento = [this](const QString &nome) {
        const SecaoIni s = secao(nome);
        const QString lido = s.texto(u"CNPJ"_s, s.texto(u"CPF"_s, u"CNPJCPF"_s, QString()));
        return ehFim(lido) ? QString() : fiscalutil::documentoSemPontuacao(lido);
    };
    for (int n = 1;; ++n) {
        QString doc = documento(SecaoNumerada(u"autXML"_s, n));
        if (doc.isEmpty())
            doc = documento(SecaoNumerada(u"autXML"_s, n, 2));
        if (doc.isEmpty())
            return;
        m_nfe.autXML.New()->CNPJCPF = doc;
    }
}

bool LeitorNFeIni::lerItem(int i)
{
    const SecaoIni s = secao(item(u"Produto"_s, i), item(u"det"_s, i));
    if (!presente(s, u"Codigo"_s) && !presente(s, u"cProd"_s))
        return false;
    TDetCollectionItem &det = *m_nfe.Det.New();
    lerProd(s, i, det);
    lerListasProduto(i, det.Prod);
    const SecaoIni devol = secao(item(u"impostoDevol"_s, i));
    if (preenchido(devol, u"pDevol"_s)) {
        det.pDevol = devol.moeda(u"pDevol"_s);
        det.vIPIDevol = devol.moeda(u"vIPIDevol"_s);
    }
    lerVeiculo(i, det.Prod.veicProd);
    for (int n = 1;; ++n) {
        const SecaoIni m = secao(item(u"Medicamento"_s, i, n), item(u"med"_s, i, n));
        // Medicines of layouts before 4.00 have no ANVISA code: their batch says they are there.
        if (!preenchido(m, u"cProdANVISA"_s) && !preenchido(m, u"nLote"_s))
            break;
        TmedCollectionItem &med = *det.Prod.med.New();
        med.cProdANVISA = m.texto(u"cProdANVISA"_s);
        med.xMotivoIsencao = m.texto(u"xMotivoIsencao"_s);
        med.nLote = m.texto(u"nLote"_s);
        med.qLote = m.moeda(u"qLote"_s);
        med.dFab = data(m, u"dFab"_s);
        med.dVal = data(m, u"dVal"_s);
        med.vPMC = m.moeda(u"vPMC"_s);
    }
    for (int n = 1;; ++n) {
        const SecaoIni a = secao(item(u"Arma"_s, i, n));
        if (!preenchido(a, u"nSerie"_s))
            break;
        TarmaCollectionItem &arma = *det.Prod.arma.New();
        arma.tpArma = a.codigo(StrToTipoArma, u"tpArma"_s, u"0"_s);
        arma.nSerie = a.texto(u"nSerie"_s);
        arma.nCano = a.texto(u"nCano"_s);
        arma.descr = a.texto(u"descr"_s);
    }
    lerComb(i, det.Prod.comb);
    lerImpostos(i, det.Imposto);
    for (const auto &[nome, obs] : {std::pair{u"obsContItem"_s, &det.obsCont}, std::pair{u"obsFiscoItem"_s, &det.obsFisco}}) {
        const SecaoIni o = secao(item(nome, i));
        obs->xCampo = o.texto(u"xCampo"_s);
        obs->xTexto = o.texto(u"xTexto"_s);
    }
    return true;
}

void LeitorNFeIni::lerProd(const SecaoIni &s, int i, TDetCollectionItem &det)
{
    TProd &p = det.Prod;
    p.nItem = i;
    det.infAdProd = s.texto(u"infAdProd"_s);
    p.cProd = s.texto(u"cProd"_s, u"Codigo"_s, QString());
    const QString ean = s.texto(u"cEAN"_s, u"EAN"_s, QString());
    if (!ean.isEmpty())
        p.cEAN = ean;
    p.cBarra = s.texto(u"cBarra"_s);
    p.xProd = s.texto(u"xProd"_s, u"Descricao"_s, QString());
    p.NCM = s.texto(u"NCM"_s);
    p.CEST = s.texto(u"CEST"_s);
    p.indEscala = s.codigo(StrToIndEscala, u"indEscala"_s, QString());
    p.CNPJFab = s.texto(u"CNPJFab"_s);
    p.cBenef = s.texto(u"cBenef"_s);
    p.EXTIPI = s.texto(u"EXTIPI"_s);
    p.CFOP = s.texto(u"CFOP"_s);
    p.uCom = s.texto(u"uCom"_s, u"Unidade"_s, QString());
    p.qCom = s.moeda(u"qCom"_s, u"Quantidade"_s);
    p.vUnCom = s.real(u"vUnCom"_s, u"ValorUnitario"_s);
    p.vProd = s.moeda(u"vProd"_s, u"ValorTotal"_s);
    const QString eanTrib = s.texto(u"cEANTrib"_s);
    if (!eanTrib.isEmpty())
        p.cEANTrib = eanTrib;
    p.cBarraTrib = s.texto(u"cBarraTrib"_s);
    p.uTrib = s.texto(u"uTrib"_s, p.uCom);
    p.qTrib = s.moeda(u"qTrib"_s, {}, p.qCom);
    p.vUnTrib = s.real(u"vUnTrib"_s, {}, p.vUnCom);
    p.vFrete = s.moeda(u"vFrete"_s);
    p.vSeg = s.moeda(u"vSeg"_s);
    p.vDesc = s.moeda(u"vDesc"_s, u"ValorDesconto"_s);
    p.vOutro = s.moeda(u"vOutro"_s);
    p.IndTot = s.codigo(StrToIndicadorTotal, u"indTot"_s, u"1"_s);
    p.xPed = s.texto(u"xPed"_s);
    p.nItemPed = s.texto(u"nItemPed"_s);
    p.nFCI = s.texto(u"nFCI"_s);
    p.nRECOPI = s.texto(u"nRECOPI"_s);
    det.pDevol = s.moeda(u"pDevol"_s);
    det.vIPIDevol = s.moeda(u"vIPIDevol"_s);
    det.Imposto.vTotTrib = s.moeda(u"vTotTrib"_s);
}

void LeitorNFeIni::lerListasProduto(int i, TProd &p)
{
    for (int n = 1; n <= 9; ++n) {
        const SecaoIni s = secao(item(u"gCred"_s, i, n, 1));
        if (!preenchido(s, u"cCredPresumido"_s))
            break;
        TCredPresumidoCollectionItem &c = *p.CredPresumido.New();
        c.cCredPresumido = s.texto(u"cCredPresumido"_s);
        c.pCredPresumido = s.real(u"pCredPresumido"_s);
        c.vCredPresumido = s.real(u"vCredPresumido"_s);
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
        TRastroCollectionItem &r = *p.rastro.New();
        r.nLote = s.texto(u"nLote"_s);
        r.qLote = s.moeda(u"qLote"_s);
        r.dFab = data(s, u"dFab"_s);
        r.dVal = data(s, u"dVal"_s);
        r.cAgreg = s.texto(u"cAgreg"_s);
    }
    lerDI(i, p);
    for (int n = 1;; ++n) {
        const SecaoIni s = secao(item(u"detExport"_s, i, n));
        if (!preenchido(s, u"nRE"_s) && !preenchido(s, u"chNFe"_s) && !preenchido(s, u"nDraw"_s))
            break;
        TdetExportCollectionItem &e = *p.detExport.New();
        e.nDraw = s.texto(u"nDraw"_s);
        e.nRE = s.texto(u"nRE"_s);
        e.chNFe = s.texto(u"chNFe"_s);
        e.qExport = s.moeda(u"qExport"_s);
    }
}

void LeitorNFeIni::lerDI(int i, TProd &p)
{
    for (int n = 1;; ++n) {
        const SecaoIni s = secao(item(u"DI"_s, i, n));
        // Here the long name wins over the XML name.
        const QString nDi = s.texto(u"NumeroDI"_s, s.texto(u"nDi"_s));
        if (!preenchido(nDi))
            break;
        TDICollectionItem &di = *p.DI.New();
        di.nDi = nDi;
        di.dDi = data(s, u"dDi"_s, u"DataRegistroDI"_s);
        di.xLocDesemb = s.texto(u"xLocDesemb"_s, u"LocalDesembaraco"_s, QString());
        di.UFDesemb = s.texto(u"UFDesemb"_s, u"UFDesembaraco"_s, QString());
        di.dDesemb = data(s, u"dDesemb"_s, u"DataDesembaraco"_s);
        di.cExportador = s.texto(u"cExportador"_s, u"CodigoExportador"_s, QString());
        di.tpViaTransp = s.codigo(StrToTipoViaTransp, u"tpViaTransp"_s, QString());
        di.vAFRMM = s.moeda(u"vAFRMM"_s);
        di.tpIntermedio = s.codigo(StrToTipoIntermedio, u"tpIntermedio"_s, QString());
        di.CNPJ = s.texto(u"CNPJ"_s);
        di.UFTerceiro = s.texto(u"UFTerceiro"_s);
        for (int a = 1;; ++a) {
            const QString nome = SecaoNumerada(item(u"LADI"_s, i, n), a);
            const SecaoIni ad = m_ini.sectionExists(nome) ? secao(nome) : secao(SecaoNumerada(item(u"adi"_s, i, n), a));
            if (!preenchido(ad.texto(u"nAdicao"_s, u"NumeroAdicao"_s, QString())))
                break;
            TAdiCollectionItem &adi = *di.adi.New();
            adi.nAdicao = inteiroEstrito(ad, u"nAdicao"_s, u"NumeroAdicao"_s);
            adi.nSeqAdi = ad.inteiro(u"nSeqAdi"_s, a);
            adi.cFabricante = ad.texto(u"cFabricante"_s, u"CodigoFabricante"_s, QString());
            adi.vDescDI = ad.moeda(u"vDescDI"_s, u"DescontoADI"_s);
            adi.nDraw = ad.texto(u"nDraw"_s);
        }
    }
}

void LeitorNFeIni::lerVeiculo(int i, TveicProd &v)
{
    const SecaoIni s = secao(item(u"Veiculo"_s, i), item(u"veicProd"_s, i));
    if (s.texto(u"Chassi"_s).isEmpty())
        return;
    v.tpOP = s.codigo(StrToTipoOperacao, u"tpOP"_s, u"0"_s);
    v.chassi = s.texto(u"Chassi"_s);
    v.cCor = s.texto(u"cCor"_s);
    v.xCor = s.texto(u"xCor"_s);
    v.pot = s.texto(u"pot"_s);
    v.Cilin = s.texto(u"Cilin"_s, u"CM3"_s, QString());
    v.pesoL = s.texto(u"pesoL"_s);
    v.pesoB = s.texto(u"pesoB"_s);
    v.nSerie = s.texto(u"nSerie"_s);
    v.tpComb = s.texto(u"tpComb"_s);
    v.nMotor = s.texto(u"nMotor"_s);
    v.CMT = s.texto(u"CMT"_s, u"CMKG"_s, QString());
    v.dist = s.texto(u"dist"_s);
    v.anoMod = s.inteiro(u"anoMod"_s, 0);
    v.anoFab = s.inteiro(u"anoFab"_s, 0);
    v.tpPint = s.texto(u"tpPint"_s);
    v.tpVeic = s.inteiro(u"tpVeic"_s, 0);
    v.espVeic = s.inteiro(u"espVeic"_s, 0);
    v.VIN = s.texto(u"VIN"_s);
    v.condVeic = s.codigo(StrToCondicaoVeiculo, u"condVeic"_s, u"1"_s);
    v.cMod = s.texto(u"cMod"_s);
    v.cCorDENATRAN = s.texto(u"cCorDENATRAN"_s);
    v.lota = s.inteiro(u"lota"_s, 0);
    v.tpRest = s.inteiro(u"tpRest"_s, 0);
}

void LeitorNFeIni::lerComb(int i, TComb &c)
{
    const SecaoIni s = secao(item(u"Combustivel"_s, i), item(u"comb"_s, i));
    if (s.texto(u"cProdANP"_s).isEmpty())
        return;
    c.cProdANP = s.inteiro(u"cProdANP"_s, 0);
    c.pMixGN = s.moeda(u"pMixGN"_s);
    c.descANP = s.texto(u"descANP"_s);
    c.pGLP = s.moeda(u"pGLP"_s);
    c.pGNn = s.moeda(u"pGNn"_s);
    c.pGNi = s.moeda(u"pGNi"_s);
    c.vPart = s.moeda(u"vPart"_s);
    c.CODIF = s.texto(u"CODIF"_s);
    c.qTemp = s.moeda(u"qTemp"_s);
    c.UFcons = s.texto(u"UFCons"_s);
    c.pBio = s.moeda(u"pBio"_s);
    for (int n = 1;; ++n) {
        const SecaoIni o = secao(item(u"origComb"_s, i, n, 2));
        if (!preenchido(o, u"cUFOrig"_s))
            break;
        TorigCombCollectionItem &orig = *c.origComb.New();
        orig.indImport = o.codigo(StrToIndImport, u"indImport"_s, u"0"_s);
        orig.cUFOrig = inteiroOuZero(o, u"cUFOrig"_s, {}, 0);
        orig.pOrig = o.moeda(u"pOrig"_s);
    }
    const SecaoIni cide = secao(item(u"CIDE"_s, i));
    c.CIDE.qBCProd = cide.moeda(u"qBCprod"_s);
    c.CIDE.vAliqProd = cide.moeda(u"vAliqProd"_s);
    c.CIDE.vCIDE = cide.moeda(u"vCIDE"_s);
    const SecaoIni enc = secao(item(u"encerrante"_s, i));
    c.encerrante.nBico = enc.inteiro(u"nBico"_s, 0);
    c.encerrante.nBomba = enc.inteiro(u"nBomba"_s, 0);
    c.encerrante.nTanque = enc.inteiro(u"nTanque"_s, 0);
    c.encerrante.vEncIni = enc.moeda(u"vEncIni"_s);
    c.encerrante.vEncFin = enc.moeda(u"vEncFin"_s);
    const SecaoIni icms = secao(item(u"ICMSComb"_s, i));
    c.ICMS.vBCICMS = icms.moeda(u"vBCICMS"_s);
    c.ICMS.vICMS = icms.moeda(u"vICMS"_s);
    c.ICMS.vBCICMSST = icms.moeda(u"vBCICMSST"_s);
    c.ICMS.vICMSST = icms.moeda(u"vICMSST"_s);
    const SecaoIni inter = secao(item(u"ICMSInter"_s, i));
    if (!inter.texto(u"vBCICMSSTDest"_s).isEmpty()) {
        c.ICMSInter.vBCICMSSTDest = inter.moeda(u"vBCICMSSTDest"_s);
        c.ICMSInter.vICMSSTDest = inter.moeda(u"vICMSSTDest"_s);
    }
    const SecaoIni cons = secao(item(u"ICMSCons"_s, i));
    if (!cons.texto(u"vBCICMSSTCons"_s).isEmpty()) {
        c.ICMSCons.vBCICMSSTCons = cons.moeda(u"vBCICMSSTCons"_s);
        c.ICMSCons.vICMSSTCons = cons.moeda(u"vICMSSTCons"_s);
        c.ICMSCons.UFcons = cons.texto(u"UFCons"_s);
    }
}

void LeitorNFeIni::lerICMS(int i, TICMS &c)
{
    const SecaoIni s = secao(item(u"ICMS"_s, i));
    if (s.texto(u"CST"_s).isEmpty() && s.texto(u"CSOSN"_s).isEmpty())
        return;
    c.orig = s.codigo(StrToOrigemMercadoria, u"orig"_s, s.texto(u"Origem"_s, u"0"_s));
    c.CST = s.codigo(StrToCSTIcms, u"CST"_s, u"00"_s);
    c.CSOSN = s.codigo(StrToCSOSNIcms, u"CSOSN"_s, QString());
    c.modBC = s.codigo(StrToDeterminacaoBaseIcms, u"modBC"_s, s.texto(u"Modalidade"_s, u"0"_s));
    c.pRedBC = s.moeda(u"pRedBC"_s, u"PercentualReducao"_s);
    c.cBenefRBC = s.texto(u"cBenefRBC"_s);
    c.vBC = s.moeda(u"vBC"_s, u"ValorBase"_s);
    c.pICMS = s.moeda(u"pICMS"_s, u"Aliquota"_s);
    c.vICMS = s.moeda(u"vICMS"_s, u"Valor"_s);
    c.vBCFCP = s.moeda(u"vBCFCP"_s, u"ValorBaseFCP"_s);
    c.pFCP = s.moeda(u"pFCP"_s, u"PercentualFCP"_s);
    c.vFCP = s.moeda(u"vFCP"_s, u"ValorFCP"_s);
    c.modBCST = s.codigo(StrToDeterminacaoBaseIcmsST, u"modBCST"_s, s.texto(u"ModalidadeST"_s, u"0"_s));
    c.pMVAST = s.moeda(u"pMVAST"_s, u"PercentualMargemST"_s);
    c.pRedBCST = s.moeda(u"pRedBCST"_s, u"PercentualReducaoST"_s);
    c.vBCST = s.moeda(u"vBCST"_s, u"ValorBaseST"_s);
    c.pICMSST = s.moeda(u"pICMSST"_s, u"AliquotaST"_s);
    c.vICMSST = s.moeda(u"vICMSST"_s, u"ValorST"_s);
    c.vBCFCPST = s.moeda(u"vBCFCPST"_s, u"ValorBaseFCPST"_s);
    c.pFCPST = s.moeda(u"pFCPST"_s, u"PercentualFCPST"_s);
    c.vFCPST = s.moeda(u"vFCPST"_s, u"ValorFCPST"_s);
    c.UFST = s.texto(u"UFST"_s);
    c.pBCOp = s.moeda(u"pBCOp"_s);
    c.vBCSTRet = s.moeda(u"vBCSTRet"_s);
    c.pST = s.moeda(u"pST"_s);
    c.vICMSSTRet = s.moeda(u"vICMSSTRet"_s);
    c.vBCFCPSTRet = s.moeda(u"vBCFCPSTRet"_s, u"ValorBaseFCPSTRes"_s);
    c.pFCPSTRet = s.moeda(u"pFCPSTRet"_s, u"PercentualFCPSTRet"_s);
    c.vFCPSTRet = s.moeda(u"vFCPSTRet"_s, u"ValorFCPSTRet"_s);
    c.motDesICMS = s.codigo(StrToMotivoDesoneracaoICMS, u"motDesICMS"_s, u"0"_s);
    Currency TICMS::*const sequencia1[] = {&TICMS::pCredSN,   &TICMS::vCredICMSSN,    &TICMS::vBCSTDest, &TICMS::vICMSSTDest,
                                           &TICMS::vICMSDeson, &TICMS::vICMSOp,       &TICMS::pDif,      &TICMS::vICMSDif,
                                           &TICMS::pRedBCEfet, &TICMS::vBCEfet,       &TICMS::pICMSEfet, &TICMS::vICMSEfet,
                                           &TICMS::vICMSSubstituto, &TICMS::vICMSSTDeson};
    const char *const nomes1[] = {"pCredSN",   "vCredICMSSN", "vBCSTDest", "vICMSSTDest", "vICMSDeson",
                                  "vICMSOp",   "pDif",        "vICMSDif",  "pRedBCEfet",  "vBCEfet",
                                  "pICMSEfet", "vICMSEfet",   "vICMSSubstituto", "vICMSSTDeson"};
    for (size_t k = 0; k < std::size(sequencia1); ++k)
        c.*sequencia1[k] = s.moeda(QString::fromLatin1(nomes1[k]));
    c.motDesICMSST = s.codigo(StrToMotivoDesoneracaoICMS, u"motDesICMSST"_s, u"0"_s);
    Currency TICMS::*const sequencia2[] = {&TICMS::pFCPDif, &TICMS::vFCPDif, &TICMS::vFCPEfet, &TICMS::adRemICMS,
                                           &TICMS::vICMSMono, &TICMS::adRemICMSReten, &TICMS::vICMSMonoReten,
                                           &TICMS::vICMSMonoDif, &TICMS::adRemICMSRet, &TICMS::vICMSMonoRet,
                                           &TICMS::qBCMono, &TICMS::qBCMonoReten, &TICMS::pRedAdRem};
    const char *const nomes2[] = {"pFCPDif",      "vFCPDif",        "vFCPEfet",     "adRemICMS",    "vICMSMono",
                                  "adRemICMSReten", "vICMSMonoReten", "vICMSMonoDif", "adRemICMSRet", "vICMSMonoRet",
                                  "qBCMono",      "qBCMonoReten",   "pRedAdRem"};
    for (size_t k = 0; k < std::size(sequencia2); ++k)
        c.*sequencia2[k] = s.moeda(QString::fromLatin1(nomes2[k]));
    c.motRedAdRem = s.codigo(StrToMotRedAdRem, u"motRedAdRem"_s, u"0"_s);
    c.qBCMonoRet = s.moeda(u"qBCMonoRet"_s);
    c.vICMSMonoOp = s.moeda(u"vICMSMonoOp"_s);
    c.indDeduzDeson = s.codigo(StrToIndicadorEx, u"indDeduzDeson"_s, QString());
}

void LeitorNFeIni::lerImpostos(int i, TImposto &imp)
{
    lerICMS(i, imp.ICMS);
    const SecaoIni uf = secao(item(u"ICMSUFDest"_s, i));
    if (!uf.texto(u"vBCUFDest"_s).isEmpty()) {
        TICMSUFDest &d = imp.ICMSUFDest;
        d.vBCUFDest = uf.moeda(u"vBCUFDest"_s);
        d.vBCFCPUFDest = uf.moeda(u"vBCFCPUFDest"_s);
        d.pFCPUFDest = uf.moeda(u"pFCPUFDest"_s);
        d.pICMSUFDest = uf.moeda(u"pICMSUFDest"_s);
        d.pICMSInter = uf.moeda(u"pICMSInter"_s);
        d.pICMSInterPart = uf.moeda(u"pICMSInterPart"_s);
        d.vFCPUFDest = uf.moeda(u"vFCPUFDest"_s);
        d.vICMSUFDest = uf.moeda(u"vICMSUFDest"_s);
        d.vICMSUFRemet = uf.moeda(u"vICMSUFRemet"_s);
    }
    const SecaoIni ipi = secao(item(u"IPI"_s, i));
    if (!ipi.texto(u"CST"_s).isEmpty()) {
        bool ok = false;
        imp.IPI.CST = StrToCSTIpi(ok, ipi.texto(u"CST"_s));
        if (ok) {
            TIPI &p = imp.IPI;
            p.clEnq = ipi.texto(u"clEnq"_s, u"ClasseEnquadramento"_s, QString());
            p.CNPJProd = ipi.texto(u"CNPJProd"_s, u"CNPJProdutor"_s, QString());
            p.cSelo = ipi.texto(u"cSelo"_s, u"CodigoSeloIPI"_s, QString());
            p.qSelo = ipi.inteiro(u"qSelo"_s, u"QuantidadeSelos"_s, 0);
            p.cEnq = ipi.texto(u"cEnq"_s, u"CodigoEnquadramento"_s, QString());
            p.vBC = ipi.moeda(u"vBC"_s, u"ValorBase"_s);
            p.qUnid = ipi.moeda(u"qUnid"_s, u"Quantidade"_s);
            p.vUnid = ipi.moeda(u"vUnid"_s, u"ValorUnidade"_s);
            p.pIPI = ipi.moeda(u"pIPI"_s, u"Aliquota"_s);
            p.vIPI = ipi.moeda(u"vIPI"_s, u"Valor"_s);
        }
    }
    const SecaoIni ii = secao(item(u"II"_s, i));
    if (!ii.texto(u"vBC"_s, u"ValorBase"_s, QString()).isEmpty()) {
        imp.II.vBc = ii.moeda(u"vBC"_s, u"ValorBase"_s);
        imp.II.vDespAdu = ii.moeda(u"vDespAdu"_s, u"ValorDespAduaneiras"_s);
        imp.II.vII = ii.moeda(u"vII"_s, u"ValorII"_s);
        imp.II.vIOF = ii.moeda(u"vIOF"_s, u"ValorIOF"_s);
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
        if (ok) {
            imp.PIS.vBC = pis.moeda(u"vBC"_s, u"ValorBase"_s);
            imp.PIS.pPIS = pis.moeda(u"pPIS"_s, u"Aliquota"_s);
            imp.PIS.qBCProd = pis.moeda(u"qBCProd"_s, u"Quantidade"_s);
            imp.PIS.vAliqProd = pis.moeda(u"vAliqProd"_s, u"ValorAliquota"_s);
            imp.PIS.vPIS = pis.moeda(u"vPIS"_s, u"Valor"_s);
        }
    }
    const SecaoIni pisst = secao(item(u"PISST"_s, i));
    if (temST(pisst)) {
        imp.PISST.vBc = pisst.moeda(u"vBC"_s, u"ValorBase"_s);
        imp.PISST.pPis = pisst.moeda(u"pPis"_s, u"AliquotaPerc"_s);
        imp.PISST.qBCProd = pisst.moeda(u"qBCProd"_s, u"Quantidade"_s);
        imp.PISST.vAliqProd = pisst.moeda(u"vAliqProd"_s, u"AliquotaValor"_s);
        imp.PISST.vPIS = pisst.moeda(u"vPIS"_s, u"ValorPISST"_s);
        imp.PISST.indSomaPISST = pisst.codigo(StrToIndSomaPISST, u"indSomaPISST"_s, QString());
    }
    const SecaoIni cofins = secao(item(u"COFINS"_s, i));
    if (!cofins.texto(u"CST"_s).isEmpty()) {
        bool ok = false;
        imp.COFINS.CST = StrToCSTCofins(ok, cofins.texto(u"CST"_s));
        if (ok) {
            imp.COFINS.vBC = cofins.moeda(u"vBC"_s, u"ValorBase"_s);
            imp.COFINS.pCOFINS = cofins.moeda(u"pCOFINS"_s, u"Aliquota"_s);
            imp.COFINS.qBCProd = cofins.moeda(u"qBCProd"_s, u"Quantidade"_s);
            imp.COFINS.vAliqProd = cofins.moeda(u"vAliqProd"_s, u"ValorAliquota"_s);
            imp.COFINS.vCOFINS = cofins.moeda(u"vCOFINS"_s, u"Valor"_s);
        }
    }
    const SecaoIni cofinsst = secao(item(u"COFINSST"_s, i));
    if (temST(cofinsst)) {
        imp.COFINSST.vBC = cofinsst.moeda(u"vBC"_s, u"ValorBase"_s);
        imp.COFINSST.pCOFINS = cofinsst.moeda(u"pCOFINS"_s, u"AliquotaPerc"_s);
        imp.COFINSST.qBCProd = cofinsst.moeda(u"qBCProd"_s, u"Quantidade"_s);
        imp.COFINSST.vAliqProd = cofinsst.moeda(u"vAliqProd"_s, u"AliquotaValor"_s);
        imp.COFINSST.vCOFINS = cofinsst.moeda(u"vCOFINS"_s, u"ValorCOFINSST"_s);
        imp.COFINSST.indSomaCOFINSST = cofinsst.codigo(StrToIndSomaCOFINSST, u"indSomaCOFINSST"_s, QString());
    }
}

void LeitorNFeIni::lerISSQN(int i, TISSQN &iss)
{
    const SecaoIni s = secao(item(u"ISSQN"_s, i));
    // The long name is read after the XML name here: it wins when both are given.
    const Currency base = s.moeda(u"ValorBase"_s, {}, s.moeda(u"vBC"_s));
    if (base <= Currency())
        return;
    iss.vBC = base;
    iss.vAliq = s.moeda(u"vAliq"_s, u"Aliquota"_s);
    iss.vISSQN = s.moeda(u"vISSQN"_s, u"ValorISSQN"_s);
    iss.cMunFG = inteiroEstrito(s, u"cMunFG"_s, u"MunicipioFatoGerador"_s);
    iss.cListServ = s.texto(u"cListServ"_s, u"CodigoServico"_s, QString());
    iss.cSitTrib = s.codigo(StrToISSQNcSitTrib, u"cSitTrib"_s, QString());
    iss.vDeducao = s.moeda(u"vDeducao"_s, u"ValorDeducao"_s);
    iss.vOutro = s.moeda(u"vOutro"_s, u"ValorOutro"_s);
    iss.vDescIncond = s.moeda(u"vDescIncond"_s, u"ValorDescontoIncondicional"_s);
    iss.vDescCond = s.moeda(u"vDescCond"_s, u"vDescontoCondicional"_s);
    iss.vISSRet = s.moeda(u"vISSRet"_s, u"ValorISSRetido"_s);
    iss.indISS = s.codigo(StrToIndISS, u"indISS"_s, QString());
    iss.cServico = s.texto(u"cServico"_s);
    iss.cMun = s.inteiro(u"cMun"_s, 0);
    iss.cPais = s.inteiro(u"cPais"_s, 1058);
    iss.nProcesso = s.texto(u"nProcesso"_s);
    iss.indIncentivo = s.codigo(StrToIndIncentivo, u"indIncentivo"_s, QString());
}

void LeitorNFeIni::lerTotal()
{
    const SecaoIni s = secao(u"Total"_s);
    TICMSTot &t = m_nfe.Total.ICMSTot;
    const std::pair<Currency TICMSTot::*, std::pair<const char *, const char *>> campos[] = {
        {&TICMSTot::vBC, {"vBC", "BaseICMS"}},
        {&TICMSTot::vICMS, {"vICMS", "ValorICMS"}},
        {&TICMSTot::vICMSDeson, {"vICMSDeson", ""}},
        {&TICMSTot::vFCP, {"vFCP", "ValorFCP"}},
        {&TICMSTot::vBCST, {"vBCST", "BaseICMSSubstituicao"}},
        {&TICMSTot::vST, {"vST", "ValorICMSSubstituicao"}},
        {&TICMSTot::vFCPST, {"vFCPST", "ValorFCPST"}},
        {&TICMSTot::vFCPSTRet, {"vFCPSTRet", "ValorFCPSTRet"}},
        {&TICMSTot::qBCMono, {"qBCMono", ""}},
        {&TICMSTot::vICMSMono, {"vICMSMono", ""}},
        {&TICMSTot::qBCMonoReten, {"qBCMonoReten", ""}},
        {&TICMSTot::vICMSMonoReten, {"vICMSMonoReten", ""}},
        {&TICMSTot::qBCMonoRet, {"qBCMonoRet", ""}},
        {&TICMSTot::vICMSMonoRet, {"vICMSMonoRet", ""}},
        {&TICMSTot::vProd, {"vProd", "ValorProduto"}},
        {&TICMSTot::vFrete, {"vFrete", "ValorFrete"}},
        {&TICMSTot::vSeg, {"vSeg", "ValorSeguro"}},
        {&TICMSTot::vDesc, {"vDesc", "ValorDesconto"}},
        {&TICMSTot::vII, {"vII", "ValorII"}},
        {&TICMSTot::vIPI, {"vIPI", "ValorIPI"}},
        {&TICMSTot::vIPIDevol, {"vIPIDevol", "ValorIPIDevol"}},
        {&TICMSTot::vPIS, {"vPIS", "ValorPIS"}},
        {&TICMSTot::vCOFINS, {"vCOFINS", "ValorCOFINS"}},
        {&TICMSTot::vOutro, {"vOutro", "ValorOutrasDespesas"}},
        {&TICMSTot::vNF, {"vNF", "ValorNota"}},
        {&TICMSTot::vTotTrib, {"vTotTrib", ""}},
        {&TICMSTot::vFCPUFDest, {"vFCPUFDest", ""}},
        {&TICMSTot::vICMSUFDest, {"vICMSUFDest", ""}},
        {&TICMSTot::vICMSUFRemet, {"vICMSUFRemet", ""}},
    };
    for (const auto &[campo, nomes] : campos)
        t.*campo = s.moeda(QString::fromLatin1(nomes.first), QString::fromLatin1(nomes.second));

    const SecaoIni iss = secao(u"ISSQNtot"_s);
    TISSQNtot &q = m_nfe.Total.ISSQNtot;
    q.vServ = iss.moeda(u"vServ"_s, u"ValorServicos"_s);
    q.vBC = iss.moeda(u"vBC"_s, u"ValorBaseISS"_s);
    q.vISS = iss.moeda(u"vISS"_s, u"ValorISSQN"_s);
    q.vPIS = iss.moeda(u"vPIS"_s, u"ValorPISISS"_s);
    q.vCOFINS = iss.moeda(u"vCOFINS"_s, u"ValorCONFINSISS"_s);
    q.dCompet = data(iss, u"dCompet"_s);
    q.vDeducao = iss.moeda(u"vDeducao"_s);
    q.vOutro = iss.moeda(u"vOutro"_s);
    q.vDescIncond = iss.moeda(u"vDescIncond"_s);
    q.vDescCond = iss.moeda(u"vDescCond"_s);
    q.vISSRet = iss.moeda(u"vISSRet"_s);
    q.cRegTrib = iss.codigo(StrToRegTribISSQN, u"cRegTrib"_s, u"0"_s);

    const SecaoIni ret = secao(u"retTrib"_s);
    TretTrib &r = m_nfe.Total.retTrib;
    r.vRetPIS = ret.moeda(u"vRetPIS"_s);
    r.vRetCOFINS = ret.moeda(u"vRetCOFINS"_s);
    r.vRetCSLL = ret.moeda(u"vRetCSLL"_s);
    r.vBCIRRF = ret.moeda(u"vBCIRRF"_s);
    r.vIRRF = ret.moeda(u"vIRRF"_s);
    r.vBCRetPrev = ret.moeda(u"vBCRetPrev"_s);
    r.vRetPrev = ret.moeda(u"vRetPrev"_s);
}

void LeitorNFeIni::lerTransp()
{
    const SecaoIni s = secao(u"Transportador"_s, u"transp"_s);
    TTransp &t = m_nfe.Transp;
    t.modFrete = s.codigo(StrToModalidadeFrete, u"modFrete"_s, s.texto(u"FretePorConta"_s, u"0"_s));
    t.Transporta.CNPJCPF = s.texto(u"CNPJCPF"_s);
    t.Transporta.xNome = s.texto(u"xNome"_s, u"NomeRazao"_s, QString());
    t.Transporta.IE = s.texto(u"IE"_s);
    t.Transporta.xEnder = s.texto(u"xEnder"_s, u"Endereco"_s, QString());
    t.Transporta.xMun = s.texto(u"xMun"_s, u"Cidade"_s, QString());
    t.Transporta.UF = s.texto(u"UF"_s);
    t.retTransp.vServ = s.moeda(u"vServ"_s, u"ValorServico"_s);
    t.retTransp.vBCRet = s.moeda(u"vBCRet"_s, u"ValorBase"_s);
    t.retTransp.pICMSRet = s.moeda(u"pICMSRet"_s, u"Aliquota"_s);
    t.retTransp.vICMSRet = s.moeda(u"vICMSRet"_s, u"Valor"_s);
    t.retTransp.CFOP = s.texto(u"CFOP"_s);
    t.retTransp.cMunFG = s.inteiro(u"cMunFG"_s, u"CidadeCod"_s, 0);
    t.veicTransp.placa = s.texto(u"Placa"_s);
    t.veicTransp.UF = s.texto(u"UFPlaca"_s);
    t.veicTransp.RNTC = s.texto(u"RNTC"_s);
    t.vagao = s.texto(u"vagao"_s);
    t.balsa = s.texto(u"balsa"_s);
    for (int n = 1;; ++n) {
        const SecaoIni r = secao(SecaoNumerada(u"Reboque"_s, n));
        if (!preenchido(r, u"placa"_s))
            break;
        TreboqueCollectionItem &reb = *t.Reboque.New();
        reb.placa = r.texto(u"placa"_s);
        reb.UF = r.texto(u"UF"_s);
        reb.RNTC = r.texto(u"RNTC"_s);
    }
    for (int n = 1;; ++n) {
        const SecaoIni v = secao(SecaoNumerada(u"Volume"_s, n), SecaoNumerada(u"vol"_s, n));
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
        vol.qVol = inteiroOuZero(v, u"qVol"_s, u"Quantidade"_s, 0);
        vol.esp = esp;
        vol.marca = marca;
        vol.nVol = nVol;
        vol.pesoL = v.moeda(u"pesoL"_s, u"PesoLiquido"_s);
        vol.pesoB = v.moeda(u"pesoB"_s, u"PesoBruto"_s);
        for (int l = 1;; ++l) {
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
    TFat &fat = m_nfe.Cobr.Fat;
    fat.nFat = f.texto(u"nFat"_s, u"Numero"_s, QString());
    fat.vOrig = f.moeda(u"vOrig"_s, u"ValorOriginal"_s);
    fat.vDesc = f.moeda(u"vDesc"_s, u"ValorDesconto"_s);
    fat.vLiq = f.moeda(u"vLiq"_s, u"ValorLiquido"_s);
    for (int n = 1;; ++n) {
        const SecaoIni d = secao(SecaoNumerada(u"Duplicata"_s, n), SecaoNumerada(u"dup"_s, n));
        const QString nDup = d.texto(u"nDup"_s, u"Numero"_s, QString());
        if (!preenchido(nDup))
            break;
        TDupCollectionItem &dup = *m_nfe.Cobr.Dup.New();
        dup.nDup = nDup;
        dup.dVenc = data(d, u"dVenc"_s, u"DataVencimento"_s);
        dup.vDup = d.moeda(u"vDup"_s, u"Valor"_s);
    }
}

void LeitorNFeIni::lerPag()
{
    for (int n = 1;; ++n) {
        const SecaoIni s = secao(SecaoNumerada(u"pag"_s, n));
        if (!preenchido(s, u"tpag"_s))
            break;
        TpagCollectionItem &p = *m_nfe.pag.New();
        p.tPag = s.codigo(StrToFormaPagamento, u"tpag"_s, QString());
        p.xPag = s.texto(u"xPag"_s);
        p.vPag = s.moeda(u"vPag"_s);
        p.dPag = data(s, u"dPag"_s);
        p.CNPJPag = s.texto(u"CNPJPag"_s);
        p.UFPag = s.texto(u"UFPag"_s);
        p.indPag = s.codigo(StrToIndicadorPagamento, u"indPag"_s, QString());
        p.tpIntegra = s.codigo(StrToTpIntegra, u"tpIntegra"_s, QString());
        p.CNPJ = s.texto(u"CNPJ"_s);
        p.tBand = s.codigo(StrToBandeiraCartao, u"tBand"_s, QString());
        p.cAut = s.texto(u"cAut"_s);
        p.CNPJReceb = s.texto(u"CNPJReceb"_s);
        p.idTermPag = s.texto(u"idTermPag"_s);
        const Currency troco = s.moeda(u"vTroco"_s);
        if (troco > Currency())
            m_nfe.pag.vTroco = troco;
    }
    const SecaoIni intermed = secao(u"infIntermed"_s);
    m_nfe.infIntermed.CNPJ = intermed.texto(u"CNPJ"_s);
    m_nfe.infIntermed.idCadIntTran = intermed.texto(u"idCadIntTran"_s);
}

void LeitorNFeIni::lerInfAdic()
{
    const SecaoIni s = secao(u"DadosAdicionais"_s, u"infAdic"_s);
    TInfAdic &a = m_nfe.InfAdic;
    a.infAdFisco = s.texto(u"infAdFisco"_s, u"Fisco"_s, QString());
    a.infCpl = s.texto(u"infCpl"_s, u"Complemento"_s, QString());
    const auto lerObs = [this](TobsContCollection &lista, const QString &nome, const QString &alternativa) {
        for (int n = 1;; ++n) {
            const SecaoIni o = alternativa.isEmpty() ? secao(SecaoNumerada(nome, n))
                                                     : secao(SecaoNumerada(nome, n), SecaoNumerada(alternativa, n));
            const QString xCampo = o.texto(u"xCampo"_s, u"Campo"_s, QString());
            if (!preenchido(xCampo))
                break;
            TobsContCollectionItem &obs = *lista.New();
            obs.xCampo = xCampo;
            obs.xTexto = o.texto(u"xTexto"_s, u"Texto"_s, QString());
        }
    };
    lerObs(a.obsCont, u"obsCont"_s, u"InfAdic"_s);
    lerObs(a.obsFisco, u"obsFisco"_s, QString());
    for (int n = 1;; ++n) {
        const SecaoIni p = secao(SecaoNumerada(u"procRef"_s, n));
        if (!preenchido(p, u"nProc"_s))
            break;
        TprocRefCollectionItem &ref = *a.procRef.New();
        ref.nProc = p.texto(u"nProc"_s);
        ref.indProc = p.codigo(StrToIndicadorProcesso, u"indProc"_s, u"0"_s);
        ref.tpAto = p.codigo(StrToTpAto, u"tpAto"_s, QString());
    }
}

void LeitorNFeIni::lerFechamento()
{
    const SecaoIni e = secao(u"exporta"_s);
    if (!e.texto(u"UFembarq"_s).isEmpty() || !e.texto(u"UFSaidaPais"_s).isEmpty()) {
        m_nfe.exporta.UFembarq = e.texto(u"UFembarq"_s);
        m_nfe.exporta.xLocEmbarq = e.texto(u"xLocEmbarq"_s);
        m_nfe.exporta.UFSaidaPais = e.texto(u"UFSaidaPais"_s);
        m_nfe.exporta.xLocExporta = e.texto(u"xLocExporta"_s);
        m_nfe.exporta.xLocDespacho = e.texto(u"xLocDespacho"_s);
    }
    const SecaoIni c = secao(u"compra"_s);
    if (!c.texto(u"xNEmp"_s).isEmpty() || !c.texto(u"xPed"_s).isEmpty() || !c.texto(u"xCont"_s).isEmpty()) {
        m_nfe.compra.xNEmp = c.texto(u"xNEmp"_s);
        m_nfe.compra.xPed = c.texto(u"xPed"_s);
        m_nfe.compra.xCont = c.texto(u"xCont"_s);
    }
    const SecaoIni cana = secao(u"cana"_s);
    TCana &k = m_nfe.cana;
    k.safra = cana.texto(u"safra"_s);
    k.ref = cana.texto(u"ref"_s);
    k.qTotMes = cana.real(u"qTotMes"_s);
    k.qTotAnt = cana.real(u"qTotAnt"_s);
    k.qTotGer = cana.real(u"qTotGer"_s);
    k.vFor = cana.moeda(u"vFor"_s);
    k.vTotDed = cana.moeda(u"vTotDed"_s);
    k.vLiqFor = cana.moeda(u"vLiqFor"_s);
    for (int n = 1;; ++n) {
        const SecaoIni d = secao(SecaoNumerada(u"forDia"_s, n));
        if (!preenchido(d, u"dia"_s))
            break;
        TForDiaCollectionItem &dia = *k.fordia.New();
        dia.dia = inteiroEstrito(d, u"dia"_s);
        dia.qtde = d.moeda(u"qtde"_s);
    }
    for (int n = 1;; ++n) {
        const SecaoIni d = secao(SecaoNumerada(u"deduc"_s, n));
        if (!preenchido(d, u"xDed"_s))
            break;
        TDeducCollectionItem &ded = *k.deduc.New();
        ded.xDed = d.texto(u"xDed"_s);
        ded.vDed = d.moeda(u"vDed"_s);
    }
    const SecaoIni supl = secao(u"infNFeSupl"_s);
    if (supl.existe()) {
        m_nfe.infNFeSupl.qrCode = supl.texto(u"qrCode"_s);
        m_nfe.infNFeSupl.urlChave = supl.texto(u"urlChave"_s);
    }
    const SecaoIni resp = secao(u"infRespTec"_s);
    if (resp.existe()) {
        m_nfe.infRespTec.CNPJ = resp.texto(u"CNPJ"_s);
        m_nfe.infRespTec.xContato = resp.texto(u"xContato"_s);
        m_nfe.infRespTec.email = resp.texto(u"email"_s);
        m_nfe.infRespTec.fone = resp.texto(u"fone"_s);
    }
    const SecaoIni def = secao(u"defensivo"_s);
    if (def.existe()) {
        m_nfe.agropecuario.defensivo.nReceituario = def.texto(u"nReceituario"_s);
        m_nfe.agropecuario.defensivo.CPFRespTec = def.texto(u"CPFRespTec"_s);
    }
    const SecaoIni guia = secao(u"guiaTransito"_s);
    if (guia.existe()) {
        TguiaTransito &g = m_nfe.agropecuario.guiaTransito;
        g.UFGuia = guia.texto(u"UFGuia"_s);
        g.tpGuia = StrToTpGuia(guia.texto(u"tpGuia"_s));
        g.serieGuia = guia.texto(u"serieGuia"_s);
        g.nGuia = guia.texto(u"nGuia"_s, u"0"_s);
    }
}

} // namespace

void LerNFeIni(const base::IniFile &ini, TNFe &nfe, const TPadroesNFeIni &padroes)
{
    LeitorNFeIni(ini, nfe, padroes).ler();
}

} // namespace nfe
