// Output of the printed fiscal documents: preview, printer, PDF files and the spool PDF.
#include "documents/print/DAZuDFeDANFeReport.h"

#include "documents/model/NFe.h"
#include "documents/print/EventoNFeRL.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/report/Engine.h"
#include "platform/report/Render.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace docprint {

QString ChaveNFe(const docfiscal::TNFe &nfe)
{
    QString id = nfe.infNFe.ID;
    if (id.startsWith(QLatin1String("NFe")))
        id = id.mid(3);
    return id;
}

QString NomePDFPadrao(const docfiscal::TNFe &nfe)
{
    return ChaveNFe(nfe) + QStringLiteral("-nfe.pdf");
}

void TDAZuDFeDANFeReport::Imprimir(const docfiscal::TNFe &nfe)
{
    enviar(Paginas(nfe), NomePDFPadrao(nfe));
}

QString TDAZuDFeDANFeReport::ImprimirPDF(const docfiscal::TNFe &nfe)
{
    return gravarPDF(*Paginas(nfe), NomePDFPadrao(nfe));
}

void TDAZuDFeDANFeReport::ImprimirPDF(const docfiscal::TNFe &nfe, QIODevice &destino)
{
    gravarPDF(*Paginas(nfe), destino);
}

void TDAZuDFeDANFeReport::ImprimirEVENTO(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe)
{
    enviar(PaginasEvento(*this, eventos, nfe), NomePDFEvento(eventos));
}

QString TDAZuDFeDANFeReport::ImprimirEVENTOPDF(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe)
{
    return gravarPDF(*PaginasEvento(*this, eventos, nfe), NomePDFEvento(eventos));
}

void TDAZuDFeDANFeReport::ImprimirINUTILIZACAO(const nfe::TinutNFe &inut)
{
    enviar(PaginasInutilizacao(*this, inut), NomePDFInutilizacao(inut));
}

QString TDAZuDFeDANFeReport::ImprimirINUTILIZACAOPDF(const nfe::TinutNFe &inut)
{
    return gravarPDF(*PaginasInutilizacao(*this, inut), NomePDFInutilizacao(inut));
}

bool TDAZuDFeDANFeReport::Cancelada(const docfiscal::TNFe &nfe) const
{
    const int situacao = nfe.procNFe.cStat;
    return NFeCancelada || situacao == 101 || situacao == 151 || situacao == 155;
}

void TDAZuDFeReport::gravarPDF(const report::PreparedReport &paginas, QIODevice &destino)
{
    const QTemporaryDir pasta;
    if (!pasta.isValid())
        throw base::Error(QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(pasta.errorString()));
    const QString temporario = pasta.filePath(QStringLiteral("danfe.pdf"));
    report::writePdf(paginas, temporario);
    QFile arquivo(temporario);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(temporario, arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    arquivo.close();
    // "Emptied first": what the stream held before must not trail the new document.
    if (auto *buffer = qobject_cast<QBuffer *>(&destino))
        buffer->buffer().clear();
    else if (auto *saida = qobject_cast<QFileDevice *>(&destino))
        saida->resize(0);
    if (!destino.isOpen())
        destino.open(QIODevice::WriteOnly | QIODevice::Truncate);
    destino.seek(0);
    destino.write(bytes);
}

void TDAZuDFeReport::enviar(std::shared_ptr<const report::PreparedReport> paginas, const QString &nomePadrao)
{
    // A shop that has named no printer yet still sees its document: on the screen, where the
    // program has a preview (the preview prints it when asked), rather than a refusal.
    if (report::previewInstalled() && (MostraPreview || Impressora.trimmed().isEmpty())) {
        report::showPreparedPreview(paginas);
        return;
    }
    if (report::printersInstalled()) {
        report::printPrepared(*paginas, Impressora, std::max(NumCopias, 1));
        return;
    }
    // A program without printers (a service, a terminal without a display) keeps the job as a
    // PDF in the spool folder, where the shop's print server picks it up.
    const QString pasta = base::pathJoin(base::programFolder(), QStringLiteral("Spool"));
    QDir().mkpath(pasta);
    ArquivoPDF = base::pathJoin(pasta, NomeDocumento.isEmpty() ? nomePadrao : NomeDocumento);
    if (!ArquivoPDF.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        ArquivoPDF += QStringLiteral(".pdf");
    report::writePdf(*paginas, ArquivoPDF);
}

QString TDAZuDFeReport::gravarPDF(const report::PreparedReport &paginas, const QString &nomePadrao)
{
    QString pasta = PathPDF.trimmed();
    if (pasta.isEmpty())
        pasta = base::programFolder();
    pasta.replace(u'\\', u'/');
    if (!QDir().mkpath(pasta))
        throw base::Error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    QString nome = NomeDocumento.trimmed().isEmpty() ? nomePadrao : NomeDocumento.trimmed();
    if (!nome.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        nome += QStringLiteral(".pdf");
    ArquivoPDF = base::pathJoin(pasta, nome);
    report::writePdf(paginas, ArquivoPDF);
    return ArquivoPDF;
}

QString TDAZuDFeReport::TextoRodape() const
{
    QStringList partes;
    if (!Sistema.trimmed().isEmpty())
        partes << Sistema.trimmed();
    if (!Site.trimmed().isEmpty())
        partes << Site.trimmed();
    return partes.join(QStringLiteral(" - "));
}

namespace {

void exigeDANFE(const TDAZuDFeDANFeReport *danfe)
{
    if (!danfe)
        throw base::Error(QStringLiteral("Componente DANFE não associado."));
}

} // namespace

void ImprimirDocumentos(TDAZuDFeDANFeReport *danfe, const QList<const docfiscal::TNFe *> &notas)
{
    exigeDANFE(danfe);
    for (const docfiscal::TNFe *nfe : notas)
        danfe->Imprimir(*nfe);
}

QStringList ImprimirDocumentosPDF(TDAZuDFeDANFeReport *danfe, const QList<const docfiscal::TNFe *> &notas)
{
    exigeDANFE(danfe);
    QStringList arquivos;
    for (const docfiscal::TNFe *nfe : notas)
        arquivos << danfe->ImprimirPDF(*nfe);
    return arquivos;
}

void ImprimirEvento(TDAZuDFeDANFeReport *danfe, const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe)
{
    exigeDANFE(danfe);
    danfe->ImprimirEVENTO(eventos, nfe);
}

QString ImprimirEventoPDF(TDAZuDFeDANFeReport *danfe, const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe)
{
    exigeDANFE(danfe);
    return danfe->ImprimirEVENTOPDF(eventos, nfe);
}

} // namespace docprint
