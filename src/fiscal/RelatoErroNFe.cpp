// The scrubbed error report of the NF-e screens.
#include "fiscal/RelatoErroNFe.h"

#include "core/LogTelegram.h"

#include <QRegularExpression>

namespace fiscal {

using namespace Qt::StringLiterals;

QString TextoSemDados(const QString &texto)
{
    // Eleven characters at least: a CPF, punctuated or not, is the shortest; dates and amounts
    // stay readable.
    static const QRegularExpression numeros(u"\\d[\\d.\\-/]{9,}\\d"_s);
    static const QRegularExpression emails(u"[^\\s\\[\\]<>@]+@[^\\s\\[\\]<>@]+"_s);
    QString r = texto;
    r.replace(emails, u"[e-mail]"_s);
    r.replace(numeros, u"[...]"_s);
    return r;
}

std::shared_future<bool> RelataErroNFe(core::TDados &dados, const QString &origem, const QString &mensagem)
{
    try {
        return core::LogTelegramBot(dados, origem, TextoSemDados(mensagem), u"Velantra"_s);
    } catch (const std::exception &) {
        // The report never disturbs the screen that failed: a report that cannot start is lost.
        std::promise<bool> nada;
        nada.set_value(false);
        return nada.get_future().share();
    }
}

} // namespace fiscal
