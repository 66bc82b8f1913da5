// The documents of an authorisation answer, as the transmissions store them.
#include "fiscal/RespostaAutorizacao.h"

#include "documents/model/ProcNFe.h"
#include "documents/nfe/NotasFiscais.h"

#include <QRegularExpression>

namespace fiscal {

using namespace Qt::StringLiterals;

namespace {

// Picks the XML to keep after an authorisation answer, falling back to the note's own XML when no
// joined document can be had, and reads a key out of the answer's text.
QString semDeclaracao(QString xml)
{
    if (xml.startsWith(u"<?xml"_s))
        xml = xml.mid(xml.indexOf(u"?>"_s) + 2).trimmed();
    return xml;
}

} // namespace

QString DocumentoDaNota(nfe::NotaFiscal &nota)
{
    return nota.XMLOriginal().contains(u"<nfeProc"_s) ? nota.XMLOriginal() : nota.XML();
}

QString DocumentoComProtocolo(nfe::NotaFiscal &nota, const QString &protocoloXml)
{
    if (protocoloXml.trimmed().isEmpty() || nota.XMLAssinado().isEmpty())
        return nota.XML();
    docfiscal::TProcNFe proc;
    // The note becomes a child of nfeProc, and an XML declaration is legal only at the very start
    // of a document.
    proc.XML_NFe = semDeclaracao(nota.XMLAssinado());
    proc.XML_prot = protocoloXml;
    proc.Versao = u"4.00"_s;
    return proc.GerarXML() ? proc.Gerador.ArquivoFormatoXML : nota.XML();
}

QString ChaveDaResposta(const QString &motivo)
{
    // 6 + 12 + 26 makes the 44 characters of a key; only the middle twelve may hold capital
    // letters.
    static const QRegularExpression re(u"\\[chNFe:\\s*([0-9]{6}[0-9A-Z]{12}[0-9]{26})\\s*\\]"_s);
    const QRegularExpressionMatch m = re.match(motivo);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace fiscal
