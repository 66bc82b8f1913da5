// TMDFeR: the frame of the MDF-e reader (key, version, identification, issuer, totals, seals,
// authorised readers, closing groups, signature, QR code and protocol) and the field reads every
// part of the reader shares.
#include "documents/mdfe/xml/MDFeR.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/LeituraDFe.h"
#include "documents/dfe/ValorCampo.h"
#include "documents/mdfe/xml/MDFeCampos.h"
#include "platform/base/Error.h"

#include <QRegularExpression>

using namespace dfe;

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

// The text without its elements named `tag` (with whatever they hold).
QString semElementos(QString texto, const QString &tag)
{
    const QString abre = u'<' + tag, fecha = u"</"_s + tag + u'>';
    for (qsizetype inicio = texto.indexOf(abre); inicio >= 0; inicio = texto.indexOf(abre, inicio)) {
        const qsizetype depois = inicio + abre.size();
        const QChar seguinte = depois < texto.size() ? texto.at(depois) : QChar();
        if (seguinte != u'>' && seguinte != u'/' && !seguinte.isSpace()) {
            inicio = depois; // another name that begins with this one
            continue;
        }
        const qsizetype fimAbertura = texto.indexOf(u'>', depois);
        if (fimAbertura < 0)
            break;
        qsizetype fim = fimAbertura + 1;
        if (texto.at(fimAbertura - 1) != u'/') {
            const qsizetype f = texto.indexOf(fecha, fimAbertura);
            fim = f < 0 ? texto.size() : f + fecha.size();
        }
        texto.remove(inicio, fim - inicio);
    }
    return texto;
}

} // namespace

TMDFeR::TMDFeR(TMDFe &mdfe) : MDFe(mdfe) {}

bool TMDFeR::LerXml()
{
    Leitor.Grupo = Leitor.Arquivo;
    // One parse of the document: groups and fields are looked up on its elements (entities decoded
    // only in the values, so a text holding "</tag>" cannot move a field), and the record of what
    // it had comes from the same parse. A text that is not well-formed is searched as text.
    struct Arvore {
        TLeitor &leitor;
        ~Arvore() { leitor.DescartarArvore(); }
    } arvore{Leitor};
    if (!Leitor.CarregarArvore(&MDFe.ElementosLidos))
        MDFe.ElementosLidos = TElementosLidos::DoTexto(Leitor.Arquivo);
    MDFe.FusosLidos.clear();
    lerInfMDFe();
    lerIde();
    lerEmit();
    lerInfModal();
    lerInfDoc();
    if (v3()) {
        lerSeg();
        lerProdPred();
    }
    lerTot();
    lerLacres();
    lerAutXML();
    lerInfAdic();
    lerInfRespTec();
    lerSignature();
    lerInfMDFeSupl();
    lerProtMDFe();
    return true;
}

// ---- field reads -------------------------------------------------------------------------------

QString TMDFeR::texto(const QString &tag) { return LerTexto(Leitor, tag); }
int TMDFeR::inteiro(const QString &tag) { return LerInteiro(Leitor, tag); }
Currency TMDFeR::moeda(const QString &tag) { return LerMoeda(Leitor, tag); }
double TMDFeR::real(const QString &tag) { return LerReal(Leitor, tag); }
QDate TMDFeR::data(const QString &tag) { return LerData(Leitor, tag).date(); }

QDateTime TMDFeR::dataHora(const QString &tag)
{
    static const QRegularExpression fuso(u"^[+-]\\d{2}:\\d{2}$"_s);
    const QString bruto = LerBruto(Leitor, tag).trimmed();
    if (bruto.size() > 19 && fuso.match(bruto.mid(19)).hasMatch())
        MDFe.FusosLidos.insert(tag, bruto.mid(19));
    return LerDataHora(Leitor, tag);
}

int TMDFeR::inteiroEstrito(const QString &tag)
{
    const QString valor = texto(tag).trimmed();
    if (valor.isEmpty())
        return 0;
    bool ok = false;
    const int numero = valor.toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um número inteiro válido (%2)"_s.arg(valor, tag));
    return numero;
}

bool TMDFeR::grupo(int nivel, const QString &tag, int item)
{
    return Leitor.rGrupo(nivel, tag, item);
}

QString TMDFeR::textoProprio(int nivel, const QString &grupoTag, int item, const QString &tag, const QString &fora)
{
    // The group's own text, as the parse gives it back, without those children: in it the first
    // element of the name is the group's own, whatever blanks or line breaks the issuer wrote.
    TLeitor proprio;
    proprio.Arquivo = semElementos(Leitor.rExtrai(nivel, grupoTag, {}, item), fora);
    proprio.Grupo = proprio.Arquivo;
    return LerTexto(proprio, tag);
}

// ---- frame and identification ------------------------------------------------------------------

void TMDFeR::lerInfMDFe()
{
    grupo(1, u"infMDFe"_s);
    LerIdEVersao(Leitor, u"infMDFe"_s, MDFe.infMDFe.Id, MDFe.infMDFe.versao, MDFe.infMDFe.IdAntesDaVersao);
    m_versao = MDFe.infMDFe.versao;
}

void TMDFeR::lerIde()
{
    if (!grupo(1, u"ide"_s))
        return;
    TIde &ide = MDFe.Ide;
    ide.cUF = inteiro(u"cUF"_s);
    ide.tpAmb = codigo(StrToTipoAmbiente, u"tpAmb"_s);
    ide.tpEmit = codigo(StrToTpEmitenteMDFe, u"tpEmit"_s);
    if (v3())
        ide.tpTransp = codigo(StrToTransportadorMDFe, u"tpTransp"_s);
    ide.modelo = texto(u"mod"_s);
    ide.serie = inteiro(u"serie"_s);
    ide.nMDF = inteiro(u"nMDF"_s);
    ide.cMDF = inteiroEstrito(u"cMDF"_s);
    ide.cDV = inteiro(u"cDV"_s);
    ide.modal = codigo(StrToModalMDFe, u"modal"_s);
    ide.dhEmi = dataHora(u"dhEmi"_s);
    ide.tpEmis = codigo(StrToTipoEmissao, u"tpEmis"_s);
    ide.procEmi = codigo(StrToProcessoEmissao, u"procEmi"_s);
    ide.verProc = texto(u"verProc"_s);
    ide.UFIni = texto(u"UFIni"_s);
    ide.UFFim = texto(u"UFFim"_s);
    ide.dhIniViagem = dataHora(u"dhIniViagem"_s);
    if (v3()) {
        ide.indCanalVerde = texto(u"indCanalVerde"_s) == u"1" ? tiSim : tiNao;
        ide.indCarregaPosterior = texto(u"indCarregaPosterior"_s) == u"1" ? tiSim : tiNao;
    }
    ide.infMunCarrega.Clear();
    for (int i = 1; grupo(2, u"infMunCarrega"_s, i); ++i)
        campos(CamposInfMunCarrega(), *ide.infMunCarrega.New());
    ide.infPercurso.Clear();
    for (int i = 1; grupo(2, u"infPercurso"_s, i); ++i)
        ide.infPercurso.New()->UFPer = texto(u"UFPer"_s);
}

void TMDFeR::lerEmit()
{
    if (!grupo(1, u"emit"_s))
        return;
    Temit &emitente = MDFe.Emit;
    emitente.CNPJCPF = Leitor.rCampoCNPJCPF();
    emitente.IE = texto(u"IE"_s);
    emitente.xNome = texto(u"xNome"_s);
    emitente.xFant = texto(u"xFant"_s);
    if (grupo(2, u"enderEmit"_s))
        campos(CamposEnderEmit(), emitente.enderEmit);
}

// ---- closing groups ----------------------------------------------------------------------------

void TMDFeR::lerTot()
{
    if (grupo(1, u"tot"_s))
        campos(CamposTot(), MDFe.tot);
}

void TMDFeR::lerLacres()
{
    MDFe.lacres.Clear();
    for (int i = 1; grupo(1, u"lacres"_s, i); ++i)
        MDFe.lacres.New()->nLacre = texto(u"nLacre"_s);
}

void TMDFeR::lerAutXML()
{
    MDFe.autXML.Clear();
    for (int i = 1; grupo(1, u"autXML"_s, i); ++i)
        MDFe.autXML.New()->CNPJCPF = Leitor.rCampoCNPJCPF();
}

void TMDFeR::lerInfAdic()
{
    if (grupo(1, u"infAdic"_s))
        campos(CamposInfAdic(), MDFe.infAdic);
}

void TMDFeR::lerInfRespTec()
{
    if (!grupo(1, u"infRespTec"_s))
        return;
    TinfRespTec &resp = MDFe.infRespTec;
    resp.CNPJ = texto(u"CNPJ"_s);
    resp.xContato = texto(u"xContato"_s);
    resp.email = texto(u"email"_s);
    resp.fone = texto(u"fone"_s);
    resp.idCSRT = inteiro(u"idCSRT"_s);
    resp.hashCSRT = texto(u"hashCSRT"_s);
}

void TMDFeR::lerSignature()
{
    // Always assigned: a manifest without a signature empties the four values.
    LerAssinatura(Leitor, MDFe.signature);
}

void TMDFeR::lerInfMDFeSupl()
{
    if (grupo(1, u"infMDFeSupl"_s))
        MDFe.infMDFeSupl.qrCodMDFe = SemMarcasCDATA(texto(u"qrCodMDFe"_s));
}

void TMDFeR::lerProtMDFe()
{
    if (!grupo(1, u"protMDFe"_s))
        return;
    TProcMDFe &p = MDFe.procMDFe;
    bool ok = false;
    p.Id = Leitor.rAtributo(u"infProt Id="_s);
    p.tpAmb = StrToDAZuTipoAmbiente(ok, texto(u"tpAmb"_s));
    p.verAplic = texto(u"verAplic"_s);
    p.chDFe = texto(u"chMDFe"_s);
    p.dhRecbto = dataHora(u"dhRecbto"_s);
    p.nProt = texto(u"nProt"_s);
    p.digVal = texto(u"digVal"_s);
    p.cStat = inteiro(u"cStat"_s);
    p.xMotivo = texto(u"xMotivo"_s);
    p.cMsg = inteiro(u"cMsg"_s);
    p.xMsg = texto(u"xMsg"_s);
}

} // namespace mdfe
