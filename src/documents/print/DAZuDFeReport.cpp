// Output of the printed fiscal documents: preview, printer, PDF files and the spool PDF.
#include "documents/print/DAZuDFeReport.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/report/Engine.h"
#include "platform/report/Render.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace docprint {

namespace {

QByteArray bytesDoPDF(const report::PreparedReport &paginas)
{
    const QTemporaryDir pasta;
    if (!pasta.isValid())
        throw base::Error(QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(pasta.errorString()));
    const QString temporario = pasta.filePath(QStringLiteral("danfe.pdf"));
    report::writePdf(paginas, temporario);
    QFile arquivo(temporario);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(temporario, arquivo.errorString()));
    return arquivo.readAll();
}

} // namespace

void TDAZuDFeReport::gravarPDF(const report::PreparedReport &paginas, QIODevice &destino)
{
    const QByteArray bytes = bytesDoPDF(paginas);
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

void TDAZuDFeReport::anexarPDF(const report::PreparedReport &paginas, QIODevice &destino)
{
    const QByteArray bytes = bytesDoPDF(paginas);
    if (!destino.isOpen())
        destino.open(QIODevice::WriteOnly);
    if (destino.write(bytes) != bytes.size())
        throw base::Error(QStringLiteral("Não foi possível gravar o PDF: %1").arg(destino.errorString()));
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

} // namespace docprint
