// TNFeR: the frame of the NF-e reader (key, version, identification, parties, closing groups,
// signature and protocol) and the typed field reads every part of the reader shares.
#include "documents/model/NFeR.h"

#include "documents/model/FuncoesFiscais.h"
#include "documents/model/ValorCampo.h"
#include "platform/base/Error.h"

using namespace Qt::StringLiterals;

TNFeR::TNFeR(TNFe &AOwner) : NFe(AOwner) {}

bool TNFeR::LerXml()
{
    Leitor.Grupo = Leitor.Arquivo;
    m_aspas = Leitor.Arquivo.contains(u"versao=\""_s) ? QLatin1Char('"') : QLatin1Char('\'');
    lerInfNFe();
    lerIde();
    lerEmit();
    lerAvulsa();
    lerDest();
    lerLocal(u"retirada"_s, NFe.Retirada);
    lerLocal(u"entrega"_s, NFe.Entrega);
    lerAutXML();
    lerItens();
    lerTotal();
    lerTransp();
    lerCobr();
    lerPag();
    lerInfIntermed();
    lerInfAdic();
    lerExportaCompra();
    lerCana();
    lerInfRespTec();
    lerSignature();
    lerInfNFeSupl();
    lerAgropecuario();
    lerProtNFe();
    return true;
}

// ---- field reads -------------------------------------------------------------------------------

QString TNFeR::texto(const QString &tag)
{
    return Leitor.rCampo(tcStr, tag).toString();
}

QString TNFeR::bruto(const QString &tag)
{
    return Leitor.rCampo(tcEsp, tag).toString();
}

int TNFeR::inteiro(const QString &tag)
{
    // Lenient like every numeric tag: what is not a digit is dropped, and a number too large for
    // the field reads as 0 instead of wrapping around.
    bool ok = false;
    const int valor = SomenteNumeros(bruto(tag)).toInt(&ok);
    return ok ? valor : 0;
}

Currency TNFeR::moeda(const QString &tag)
{
    // From the text straight to fixed point: a double in between could change the last decimal.
    QString canonico;
    Currency valor;
    if (NumeroDeTexto(bruto(tag), canonico))
        Currency::tryParse(ArredondarDecimal(canonico, Currency::kDecimals), valor);
    return valor;
}

double TNFeR::real(const QString &tag)
{
    QString canonico;
    return NumeroDeTexto(bruto(tag), canonico) ? canonico.toDouble() : 0.0;
}

QDateTime TNFeR::data(const QString &tag)
{
    const QDate dia = Leitor.rCampo(tcDat, tag).toDate();
    return dia.isValid() ? QDateTime(dia, QTime(0, 0)) : QDateTime();
}

QDateTime TNFeR::dataHora(const QString &tag)
{
    return Leitor.rCampo(tcDatHor, tag).toDateTime();
}

QDateTime TNFeR::hora(const QString &tag)
{
    // A time alone is that time on the day the fiscal layer counts as empty.
    const QTime t = Leitor.rCampo(tcHor, tag).toTime();
    return QDateTime(DataNula(), t.isValid() ? t : QTime(0, 0));
}

bool TNFeR::grupo(int nivel, const QString &tag, int item)
{
    return !Leitor.rExtrai(nivel, tag, QString(), item).isEmpty();
}

// ---- frame and identification ------------------------------------------------------------------

void TNFeR::lerInfNFe()
{
    grupo(1, u"infNFe"_s);
    NFe.infNFe.ID = Leitor.rAtributo(u"Id="_s);
    if (SomenteNumeros(NFe.infNFe.ID).isEmpty())
        throw base::Error(u"Não encontrei o atributo: Id"_s);
    QString canonico;
    if (!NumeroDeTexto(Leitor.rAtributo(u"versao="_s), canonico))
        throw base::Error(u"Não encontrei o atributo: versao"_s);
    NFe.infNFe.Versao = canonico.toDouble();
    m_versao = NFe.infNFe.Versao;
}

void TNFeR::lerIde()
{
    if (!grupo(1, u"ide"_s))
        return;
    TIde &ide = NFe.Ide;
    ide.cUF = inteiro(u"cUF"_s);
    ide.cNF = inteiro(u"cNF"_s);
    // A code of zero is kept as -2, the value by which the key builder keeps it instead of
    // drawing a new one.
    if (ide.cNF == 0)
        ide.cNF = -2;
    ide.natOp = texto(u"natOp"_s);
    ide.indPag = codigo(StrToIndicadorPagamento, u"indPag"_s);
    ide.modelo = inteiro(u"mod"_s);
    ide.serie = inteiro(u"serie"_s);
    ide.nNF = inteiro(u"nNF"_s);
    if (v3()) {
        ide.dEmi = dataHora(u"dhEmi"_s);
        ide.dSaiEnt = dataHora(u"dhSaiEnt"_s);
        ide.idDest = codigo(StrToDestinoOperacao, u"idDest"_s);
        ide.indFinal = codigo(StrToConsumidorFinal, u"indFinal"_s);
        ide.indPres = codigo(StrToPresencaComprador, u"indPres"_s);
    } else {
        ide.dEmi = data(u"dEmi"_s);
        ide.dSaiEnt = data(u"dSaiEnt"_s);
        ide.hSaiEnt = hora(u"hSaiEnt"_s);
    }
    if (v4())
        ide.indIntermed = codigo(StrToIndIntermed, u"indIntermed"_s);
    ide.tpNF = codigo(StrToTipoNFe, u"tpNF"_s);
    ide.cMunFG = inteiro(u"cMunFG"_s);
    ide.tpImp = codigo(StrToTipoImpressao, u"tpImp"_s);
    ide.tpEmis = codigo(StrToTipoEmissao, u"tpEmis"_s);
    ide.cDV = inteiro(u"cDV"_s);
    ide.tpAmb = codigo(StrToTipoAmbiente, u"tpAmb"_s);
    ide.finNFe = codigo(StrToFinalidadeNFe, u"finNFe"_s);
    ide.procEmi = codigo(StrToProcessoEmissao, u"procEmi"_s);
    ide.verProc = texto(u"verProc"_s);
    ide.dhCont = dataHora(u"dhCont"_s);
    ide.xJust = texto(u"xJust"_s);
    lerNFref();
}

void TNFeR::lerNFref()
{
    TNFrefCollection &lista = NFe.Ide.NFref;
    lista.Clear();
    for (int i = 1; grupo(2, u"NFref"_s, i); ++i) {
        TNFrefCollectionItem &ref = *lista.New();
        ref.refNFe = bruto(u"refNFe"_s);
        ref.refNFeSig = bruto(u"refNFeSig"_s);
        ref.refCTe = bruto(u"refCTe"_s);
        if (!bruto(u"refNF"_s).trimmed().isEmpty()) {
            ref.RefNF.cUF = inteiro(u"cUF"_s);
            ref.RefNF.AAMM = bruto(u"AAMM"_s);
            ref.RefNF.CNPJ = bruto(u"CNPJ"_s);
            ref.RefNF.modelo = inteiro(u"mod"_s);
            ref.RefNF.serie = inteiro(u"serie"_s);
            ref.RefNF.nNF = inteiro(u"nNF"_s);
        }
        if (!bruto(u"refNFP"_s).trimmed().isEmpty()) {
            ref.RefNFP.cUF = inteiro(u"cUF"_s);
            ref.RefNFP.AAMM = bruto(u"AAMM"_s);
            ref.RefNFP.CNPJCPF = Leitor.rCampoCNPJCPF();
            ref.RefNFP.IE = bruto(u"IE"_s);
            ref.RefNFP.modelo = QString::number(inteiro(u"mod"_s));
            ref.RefNFP.serie = inteiro(u"serie"_s);
            ref.RefNFP.nNF = inteiro(u"nNF"_s);
        }
        ref.RefECF.modelo = codigo(StrToECFModRef, u"mod"_s);
        ref.RefECF.nECF = texto(u"nECF"_s);
        ref.RefECF.nCOO = texto(u"nCOO"_s);
    }
}

// ---- parties -----------------------------------------------------------------------------------

void TNFeR::lerEndereco(TEndereco &ender)
{
    ender.xLgr = texto(u"xLgr"_s);
    ender.nro = texto(u"nro"_s);
    ender.xCpl = texto(u"xCpl"_s);
    ender.xBairro = texto(u"xBairro"_s);
    ender.cMun = inteiro(u"cMun"_s);
    ender.xMun = texto(u"xMun"_s);
    ender.UF = texto(u"UF"_s);
    ender.CEP = inteiro(u"CEP"_s);
    ender.cPais = inteiro(u"cPais"_s);
    ender.xPais = texto(u"xPais"_s);
    ender.fone = texto(u"fone"_s);
    // Addresses in Brazil may leave the country out.
    if (ender.cPais == 0)
        ender.cPais = 1058;
    if (ender.xPais.isEmpty())
        ender.xPais = u"BRASIL"_s;
}

void TNFeR::lerEmit()
{
    if (!grupo(1, u"emit"_s))
        return;
    TEmit &emitente = NFe.Emit;
    emitente.CNPJCPF = Leitor.rCampoCNPJCPF();
    emitente.xNome = texto(u"xNome"_s);
    emitente.xFant = texto(u"xFant"_s);
    emitente.IE = texto(u"IE"_s);
    emitente.IEST = texto(u"IEST"_s);
    emitente.IM = texto(u"IM"_s);
    emitente.CNAE = texto(u"CNAE"_s);
    emitente.CRT = codigo(StrToCRT, u"CRT"_s);
    if (grupo(2, u"enderEmit"_s))
        lerEndereco(emitente.EnderEmit);
}

void TNFeR::lerAvulsa()
{
    if (!grupo(1, u"avulsa"_s))
        return;
    TAvulsa &a = NFe.Avulsa;
    a.CNPJ = texto(u"CNPJ"_s);
    a.xOrgao = texto(u"xOrgao"_s);
    a.matr = texto(u"matr"_s);
    a.xAgente = texto(u"xAgente"_s);
    a.fone = texto(u"fone"_s);
    a.UF = texto(u"UF"_s);
    a.nDAR = texto(u"nDAR"_s);
    a.dEmi = data(u"dEmi"_s);
    a.vDAR = moeda(u"vDAR"_s);
    a.repEmi = texto(u"repEmi"_s);
    a.dPag = data(u"dPag"_s);
}

void TNFeR::lerDest()
{
    if (!grupo(1, u"dest"_s)) {
        NFe.Dest.indIEDest = inNaoContribuinte;
        return;
    }
    TDest &dest = NFe.Dest;
    dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    dest.xNome = texto(u"xNome"_s);
    dest.IE = texto(u"IE"_s);
    dest.ISUF = texto(u"ISUF"_s);
    dest.Email = texto(u"email"_s);
    if (v3()) {
        dest.idEstrangeiro = texto(u"idEstrangeiro"_s);
        dest.IM = texto(u"IM"_s);
        dest.indIEDest = codigo(StrToIndIEDest, u"indIEDest"_s);
    }
    if (grupo(2, u"enderDest"_s))
        lerEndereco(dest.EnderDest);
}

void TNFeR::lerLocal(const QString &nome, TLocal &local)
{
    if (!grupo(1, nome))
        return;
    local.CNPJCPF = Leitor.rCampoCNPJCPF();
    local.xNome = texto(u"xNome"_s);
    local.xLgr = texto(u"xLgr"_s);
    local.nro = texto(u"nro"_s);
    local.xCpl = texto(u"xCpl"_s);
    local.xBairro = texto(u"xBairro"_s);
    local.cMun = inteiro(u"cMun"_s);
    local.xMun = texto(u"xMun"_s);
    local.UF = texto(u"UF"_s);
    local.CEP = inteiro(u"CEP"_s);
    local.cPais = inteiro(u"cPais"_s);
    local.xPais = texto(u"xPais"_s);
    local.fone = texto(u"fone"_s);
    local.Email = texto(u"email"_s);
    local.IE = texto(u"IE"_s);
}

void TNFeR::lerAutXML()
{
    NFe.autXML.Clear();
    for (int i = 1; grupo(1, u"autXML"_s, i); ++i)
        NFe.autXML.New()->CNPJCPF = Leitor.rCampoCNPJCPF();
}
