// Reader of the distribution answer: the header and every docZip unpacked and typed.
#include "documents/model/RetDistDFeInt.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/dfe/Gzip.h"
#include "documents/model/RegistroEventos.h"
#include "documents/model/RetEnvDFe.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <QFile>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

// Goes in front of each item's XML, which is why semDeclaracao first takes off the one the
// document brought along.
const QString kDeclaracao = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;

// The first element of this name below `no` (itself included).
const TDAZuXmlNode *achar(const TDAZuXmlNode *no, const QString &nome)
{
    return DescendentePorNome(no, nome);
}

// The search goes to any depth and takes the first match, so callers pass the narrowest element
// they can: asked for CNPJ on a whole document, it would return whichever party's number comes
// first.
QString texto(const TDAZuXmlNode *no, const QString &nome)
{
    return LerConteudoNo(achar(no, nome), xcStr).toString();
}

int inteiro(const TDAZuXmlNode *no, const QString &nome)
{
    return LerConteudoNo(achar(no, nome), xcInt).toInt();
}

QDateTime dataHora(const TDAZuXmlNode *no, const QString &nome)
{
    return LerConteudoNo(achar(no, nome), xcDatHor).toDateTime();
}

QString cnpjCpf(const TDAZuXmlNode *no)
{
    // CPF is read only when no CNPJ is found or it is empty, so one field serves companies and
    // individuals.
    const QString cnpj = texto(no, u"CNPJ"_s);
    return cnpj.isEmpty() ? texto(no, u"CPF"_s) : cnpj;
}

TpcnTipoAmbiente ambiente(const TDAZuXmlNode *no)
{
    bool ok = false;
    return StrToTipoAmbiente(ok, texto(no, u"tpAmb"_s));
}

// The unpacked text without its own declaration.
QString semDeclaracao(const QString &xml)
{
    QString s = xml.trimmed();
    if (s.startsWith(u"<?xml"_s)) {
        // The text has already been parsed when this runs, so the declaration is known to be
        // closed. The +2 steps over the "?>" itself: "<?xml version="1.0"?> <resNFe/>" gives
        // "<resNFe/>".
        const qsizetype fim = s.indexOf(u"?>"_s);
        s = s.mid(fim + 2).trimmed();
    }
    return s;
}

} // namespace

TRetDistDFeInt::TRetDistDFeInt(const QString &tipoDocumento) : m_tipo(tipoDocumento) {}

bool TRetDistDFeInt::LerXMLFromFile(const QString &arquivo)
{
    Leitor.CarregarArquivo(arquivo);
    return LerXml();
}

bool TRetDistDFeInt::LerXml()
{
    // Reset field by field so that Leitor, which holds the answer, and m_tipo survive. A new field
    // needs its reset here too.
    docZip.Clear();
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    ultNSU.clear();
    maxNSU.clear();
    dhResp = {};
    cStat = 0;
    tpAmb = taProducao;
    // Copied before parsing, so the raw answer is still at hand when the reading returns false.
    XML = Leitor.Arquivo;
    TDAZuXmlDocument doc;
    if (!CarregarRetorno(doc, XML))
        return false;
    // Searched at any depth, so the answer may still be inside the service's envelope.
    const TDAZuXmlNode *ret = achar(doc.Root(), u"retDistDFeInt"_s);
    if (!ret)
        return false;
    versao = LerConteudoAtributo(ret, u"versao"_s);
    tpAmb = ambiente(ret);
    verAplic = LerTexto(ret, u"verAplic"_s);
    cStat = LerInteiro(ret, u"cStat"_s);
    xMotivo = LerTexto(ret, u"xMotivo"_s);
    dhResp = LerDataHora(ret, u"dhResp"_s);
    ultNSU = LerTexto(ret, u"ultNSU"_s);
    maxNSU = LerTexto(ret, u"maxNSU"_s);
    for (const TDAZuXmlNode *zip : FilhosPorNome(FilhoPorNome(ret, u"loteDistDFeInt"_s), u"docZip"_s)) {
        TdocZipCollectionItem *item = docZip.New();
        item->NSU = LerConteudoAtributo(zip, u"NSU"_s);
        // NSU and the packed text are stored before the steps that can throw, so a failed item can
        // still be identified and unpacked again. The trimming matters because lerItem's strict
        // decoding would reject surrounding line breaks.
        item->InfZip = ConteudoNo(zip).trimmed();
        try {
            // The schema is only recorded: lerItem chooses the record to fill by the elements it
            // finds. An unknown schema throws before lerItem is reached, so that item is not
            // unpacked at all.
            item->schema = StrToSchemaDFe(LerConteudoAtributo(zip, u"schema"_s));
            lerItem(*item);
        } catch (const base::Error &e) {
            // One bad document must not stop the others nor keep ultNSU from moving on.
            item->XML.clear();
            // The error may come after lerItem has set XML, for instance from a bad value further
            // on, hence the clearing above. The typed records may be partly filled, so a non-empty
            // Erro means they must not be used.
            item->Erro = u"docZip NSU "_s + item->NSU + u": "_s + e.message();
        }
    }
    // True even when some or all of the items failed; each item's Erro has to be checked.
    return true;
}

// Unpacks one item and fills the record that matches the element found. Errors are thrown as
// base::Error and become the item's Erro in LerXml.
void TRetDistDFeInt::lerItem(TdocZipCollectionItem &item)
{
    // Without the abort option Qt skips illegal characters and would hand damaged bytes to the
    // gzip step. A character outside Latin-1 becomes "?" here, which is not Base64 either and is
    // refused as well.
    const auto base64 = QByteArray::fromBase64Encoding(item.InfZip.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!base64)
        throw base::Error(u"Conteúdo do docZip não está em Base64."_s);
    const std::optional<QString> unpacked = base::fromUnicode(descompactarGzip(*base64));
    if (!unpacked)
        throw base::Error(u"Documento do docZip não está em UTF-8."_s);
    TDAZuXmlDocument doc;
    // Called directly and not through CarregarRetorno, which would swallow the parser's error;
    // thrown from here, its message reaches Erro.
    doc.CarregarDeTexto(unpacked->toUtf8());
    const TDAZuXmlNode *raiz = doc.Root();
    // The element as received when it is the whole document, so that saving it keeps its text.
    auto xmlDe = [&](const TDAZuXmlNode *no) {
        // An element below the root has no text of its own to cut out, so it is written again from
        // the tree. Both ways give exactly one declaration.
        return kDeclaracao + (no == raiz ? semDeclaracao(*unpacked) : QString::fromUtf8(XmlDoNo(no)));
    };
    bool ok = false;
    // The four kinds are tested one after another without else, so a later match replaces the XML
    // set by an earlier one. A document with none of these elements throws nothing and leaves both
    // XML and Erro empty.
    if (const TDAZuXmlNode *res = achar(raiz, u"res"_s + m_tipo)) {
        item.XML = xmlDe(res);
        TresDFe &r = item.resDFe;
        r.chDFe = texto(res, u"ch"_s + m_tipo);
        r.CNPJCPF = cnpjCpf(res);
        r.xNome = texto(res, u"xNome"_s);
        r.IE = texto(res, u"IE"_s);
        r.dhEmi = dataHora(res, u"dhEmi"_s);
        r.tpNF = StrToTipoNFe(ok, texto(res, u"tpNF"_s));
        r.vNF = base::Currency::fromDouble(LerConteudoNo(achar(res, u"vNF"_s), xcDe2).toDouble());
        r.digVal = texto(res, u"digVal"_s);
        r.dhRecbto = dataHora(res, u"dhRecbto"_s);
        r.nProt = texto(res, u"nProt"_s);
        r.cSitDFe = StrToSituacaoNFe(ok, texto(res, u"cSit"_s + m_tipo));
    }
    // This element's name is the same for each document kind; only the key inside it, such as
    // chNFe or chCTe, carries the kind.
    if (const TDAZuXmlNode *res = achar(raiz, u"resEvento"_s)) {
        item.XML = xmlDe(res);
        TresEvento &r = item.resEvento;
        r.cOrgao = inteiro(res, u"cOrgao"_s);
        r.CNPJCPF = cnpjCpf(res);
        r.chDFe = texto(res, u"ch"_s + m_tipo);
        r.dhEvento = dataHora(res, u"dhEvento"_s);
        // The registry starts with the NF-e converter alone. For "CTe" and "MDFe" the result is
        // teNaoMapeado until their converters have been registered.
        r.tpEvento = StrToTpEventoDFe(ok, texto(res, u"tpEvento"_s), m_tipo);
        r.nSeqEvento = inteiro(res, u"nSeqEvento"_s);
        r.xEvento = texto(res, u"xEvento"_s);
        r.dhRecbto = dataHora(res, u"dhRecbto"_s);
        r.nProt = texto(res, u"nProt"_s);
    }
    // For "CTe" the names tried are cteProc, cteOSProc and GTVeProc, and the first one found is
    // read. The last does not depend on m_tipo.
    const TDAZuXmlNode *proc = achar(raiz, m_tipo.toLower() + u"Proc"_s);
    if (!proc)
        proc = achar(raiz, m_tipo.toLower() + u"OSProc"_s);
    if (!proc)
        proc = achar(raiz, u"GTVeProc"_s);
    if (proc) {
        item.XML = xmlDe(proc);
        lerDocumentoCompleto(proc, item.resDFe);
    }
    if (const TDAZuXmlNode *evento = achar(raiz, u"procEvento"_s + m_tipo)) {
        item.XML = xmlDe(evento);
        lerEventoCompleto(evento, item.procEvento);
    }
}

// Fills the same record as a summary does, so callers can treat a full document and its summary
// alike.
void TRetDistDFeInt::lerDocumentoCompleto(const TDAZuXmlNode *proc, TresDFe &r) const
{
    bool ok = false;
    // infCte for CT-e, infNFe and infMDFe for the others; the key follows the kind in its Id.
    const TDAZuXmlNode *inf = achar(proc, u"inf"_s + (m_tipo == u"CTe" ? u"Cte"_s : m_tipo));
    const QString id = LerConteudoAtributo(inf, u"Id"_s);
    // With "NFe" the key is the 44 characters after the first three of the Id; with "MDFe" it
    // starts after four. An Id without the prefix gives an empty key rather than a wrong one.
    r.chDFe = id.startsWith(m_tipo) ? id.mid(m_tipo.size(), 44) : QString();
    // CNPJ, xNome and IE also occur in other parties' blocks, so they are searched below emit
    // only.
    const TDAZuXmlNode *emitente = achar(proc, u"emit"_s);
    r.CNPJCPF = cnpjCpf(emitente);
    r.xNome = texto(emitente, u"xNome"_s);
    r.IE = texto(emitente, u"IE"_s);
    const TDAZuXmlNode *ide = achar(proc, u"ide"_s);
    r.dhEmi = dataHora(ide, u"dhEmi"_s);
    // Layouts with only a date give midnight local time: a dEmi of 2014-03-05 becomes 2014-03-05
    // 00:00.
    if (r.dhEmi.isNull())
        r.dhEmi = QDateTime(LerConteudoNo(achar(ide, u"dEmi"_s), xcDat).toDate(), QTime(0, 0));
    r.tpNF = StrToTipoNFe(ok, texto(ide, u"tpNF"_s));
    const TDAZuXmlNode *total = achar(proc, u"total"_s);
    double valor = LerConteudoNo(achar(total, u"vNF"_s), xcDe2).toDouble();
    // Zero is taken as no vNF, and the total of the transport service is tried instead. A document
    // whose vNF really is zero comes this way too, and stays at zero if it has no vPrest.
    if (valor == 0)
        valor = LerConteudoNo(achar(achar(proc, u"vPrest"_s), u"vTPrest"_s), xcDe2).toDouble();
    r.vNF = base::Currency::fromDouble(valor);
    const TDAZuXmlNode *prot = achar(proc, u"infProt"_s);
    r.digVal = texto(prot, u"digVal"_s);
    r.dhRecbto = dataHora(prot, u"dhRecbto"_s);
    r.nProt = texto(prot, u"nProt"_s);
    // Other codes, such as 150, leave cSitDFe as it was, which is snAutorizado in a new item.
    switch (inteiro(prot, u"cStat"_s)) {
    case 100: r.cSitDFe = snAutorizado; break;
    case 101: r.cSitDFe = snCancelado; break;
    case 110: r.cSitDFe = snDenegado; break;
    case 132: r.cSitDFe = snEncerrado; break;
    default: break;
    }
}

void TRetDistDFeInt::lerEventoCompleto(const TDAZuXmlNode *proc, TprocEvento &e) const
{
    bool ok = false;
    // A processed event normally has two infEvento elements, the request's and the answer's. The
    // first match is taken as the request, which relies on the event standing before its answer;
    // the second is reached through retEvento further down.
    const TDAZuXmlNode *inf = achar(proc, u"infEvento"_s);
    e.Id = LerConteudoAtributo(inf, u"Id"_s);
    e.cOrgao = inteiro(inf, u"cOrgao"_s);
    e.tpAmb = ambiente(inf);
    e.CNPJ = texto(inf, u"CNPJ"_s);
    e.chDFe = texto(inf, u"ch"_s + m_tipo);
    e.dhEvento = dataHora(inf, u"dhEvento"_s);
    e.tpEvento = StrToTpEventoDFe(ok, texto(inf, u"tpEvento"_s), m_tipo);
    e.nSeqEvento = inteiro(inf, u"nSeqEvento"_s);
    e.verEvento = texto(inf, u"verEvento"_s);
    if (const TDAZuXmlNode *det = achar(inf, u"detEvento"_s)) {
        TprocEvento_DetEvento &d = e.detEvento;
        d.versao = LerConteudoAtributo(det, u"versao"_s);
        d.nProt = texto(det, u"nProt"_s);
        d.xJust = texto(det, u"xJust"_s);
        d.xCorrecao = texto(det, u"xCorrecao"_s);
        d.descEvento = texto(det, u"descEvento"_s);
        d.tpAutor = inteiro(det, u"tpAutor"_s);
        d.verAplic = texto(det, u"verAplic"_s);
        // Without this block d.CTe keeps its defaults, among them a modal of mdRodoviario, so an
        // empty chCTe is the sign that there was none.
        if (const TDAZuXmlNode *cte = achar(det, u"CTe"_s)) {
            d.CTe.chCTe = texto(cte, u"chCTe"_s);
            d.CTe.modal = StrToModal(ok, texto(cte, u"modal"_s));
            d.CTe.dhEmi = dataHora(cte, u"dhEmi"_s);
            d.CTe.nProt = texto(cte, u"nProt"_s);
            d.CTe.dhRecbto = dataHora(cte, u"dhRecbto"_s);
        }
        if (const TDAZuXmlNode *emitente = achar(det, u"emit"_s)) {
            d.Emit.CNPJ = texto(emitente, u"CNPJ"_s);
            d.Emit.IE = texto(emitente, u"IE"_s);
            d.Emit.xNome = texto(emitente, u"xNome"_s);
        }
        // This element may repeat, so the direct children are walked and each gets its own item.
        for (const TDAZuXmlNode *no : FilhosPorNome(det, u"itensAverbados"_s)) {
            TitensAverbadosCollectionItem *item = d.itensAverbados.New();
            item->dhEmbarque = dataHora(no, u"dhEmbarque"_s);
            item->dhAverbacao = dataHora(no, u"dhAverbacao"_s);
            item->nDue = texto(no, u"nDue"_s);
            item->nItem = inteiro(no, u"nItem"_s);
            item->nItemDue = inteiro(no, u"nItemDue"_s);
            item->qItem = inteiro(no, u"qItem"_s);
            item->motAlteracao = inteiro(no, u"motAlteracao"_s);
        }
    }
    // The answer's element is tried without the kind first and then with it, as in retEventoCTe.
    const TDAZuXmlNode *ret = achar(proc, u"retEvento"_s);
    if (!ret)
        ret = achar(proc, u"retEvento"_s + m_tipo);
    // The fields are read from the inner infEvento when there is one, since the Id attribute is
    // taken from the very element ret points to; otherwise the answer element itself is read.
    if (const TDAZuXmlNode *infRet = achar(ret, u"infEvento"_s))
        ret = infRet;
    // An event without an answer is still a valid item: RetinfEvento keeps its defaults, with a
    // cStat of 0.
    if (!ret)
        return;
    TprocEvento_RetInfEvento &r = e.RetinfEvento;
    r.Id = LerConteudoAtributo(ret, u"Id"_s);
    r.tpAmb = ambiente(ret);
    r.verAplic = texto(ret, u"verAplic"_s);
    r.cOrgao = inteiro(ret, u"cOrgao"_s);
    r.cStat = inteiro(ret, u"cStat"_s);
    r.xMotivo = texto(ret, u"xMotivo"_s);
    r.chDFe = texto(ret, u"ch"_s + m_tipo);
    r.tpEvento = StrToTpEventoDFe(ok, texto(ret, u"tpEvento"_s), m_tipo);
    r.xEvento = texto(ret, u"xEvento"_s);
    r.nSeqEvento = inteiro(ret, u"nSeqEvento"_s);
    r.CNPJDest = texto(ret, u"CNPJDest"_s);
    r.dhRegEvento = dataHora(ret, u"dhRegEvento"_s);
    r.nProt = texto(ret, u"nProt"_s);
}

} // namespace docfiscal
