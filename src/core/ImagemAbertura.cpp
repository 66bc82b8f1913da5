// The opening picture of CONFIG.TELA_ABERTURA: read and chosen.
#include "core/ImagemAbertura.h"

#include "core/Dados.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

#include <QFileInfo>

namespace core {

// Reads the opening picture's path from the parameter row and, after the user picks a file,
// replaces it in a unit of work; both functions share dados.qryParametro, which they open on
// demand and leave open unless a save fails.
QString imagemAbertura(TDados &dados)
{
    db::Query &config = dados.qryParametro;
    if (!config.active())
        config.open();
    if (config.isEmpty())
        return {};
    const QString arquivo = config.fieldByName(QStringLiteral("TELA_ABERTURA")).asString().trimmed();
    return !arquivo.isEmpty() && QFileInfo(arquivo).isFile() ? arquivo : QString();
}

bool escolheImagemAbertura(TDados &dados)
{
    const QString arquivo = ui::dialogs().openFile(QStringLiteral("Abrir imagem"),
                                                   QStringLiteral("Imagens|*.jpg;*.jpeg;*.png;*.bmp;*.gif|Todos|*.*"));
    if (arquivo.trimmed().isEmpty())
        return false;
    db::Query &config = dados.qryParametro;
    if (!config.active())
        config.open();
    if (config.isEmpty())
        return false;
    try {
        db::unitOfWork(dados.Conexao, [&] {
            config.edit();
            config.fieldByName(QStringLiteral("TELA_ABERTURA")).setAsString(QFileInfo(arquivo).absoluteFilePath());
            config.post();
        });
    } catch (const base::Error &) {
        // A failed post can leave the row in edit state, so the edit is cancelled before the
        // rollback. Closing the query makes the next call read the stored path again.
        if (config.state() != db::DatasetState::Browse)
            config.cancel();
        dados.Conexao.rollback();
        config.close();
        throw;
    }
    return true;
}

} // namespace core
