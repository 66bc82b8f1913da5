// Dialogs written to the error output for runs without a screen.
#include "platform/dialogs/ConsoleDialogs.h"

#include <QGuiApplication>

#include <cstdio>

namespace ui {

namespace {
// Writes "caption: text", or the text alone without a caption, with CR LF reduced to LF. Flushing
// makes the message visible at once, even if the program stops right after.
void escreve(const QString &caption, const QString &text)
{
    QString linha = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    linha.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s\n", linha.toLocal8Bit().constData());
    std::fflush(stderr);
}
} // namespace

void ConsoleDialogs::information(const QString &text, const QString &caption) { escreve(caption, text); }
void ConsoleDialogs::warning(const QString &text, const QString &caption) { escreve(caption, text); }
void ConsoleDialogs::error(const QString &text, const QString &caption) { escreve(caption, text); }

// Answers no without waiting and writes that answer beside the question, so the output shows which
// way the program went.
bool ConsoleDialogs::question(const QString &text, const QString &caption)
{
    escreve(caption, text + QStringLiteral(" (não)"));
    return false;
}

bool ConsoleDialogs::confirmaSimNao(const QString &title, const QString &questionText)
{
    // The argument order is reversed: the title comes first here but is the caption there.
    return question(questionText, title);
}

bool ConsoleDialogs::confirmacao(const QString &pergunta, const QString &texto)
{
    return question(pergunta + u' ' + texto, {});
}

// Shows the prompt and accepts the default at once; the default itself is not written out.
QString ConsoleDialogs::inputBox(const QString &title, const QString &prompt, const QString &defaultValue)
{
    escreve(title, prompt);
    return defaultValue;
}

// Nobody can pick a path or printer, so these four return an empty text and write nothing.
QString ConsoleDialogs::openFile(const QString &, const QString &, const QString &) { return {}; }
QString ConsoleDialogs::saveFile(const QString &, const QString &, const QString &) { return {}; }
QString ConsoleDialogs::chooseFolder(const QString &, const QString &) { return {}; }
QString ConsoleDialogs::choosePrinter(const QString &) { return {}; }

bool ConsoleDialogs::semTela()
{
    // The name is known only once the QGuiApplication exists; before that it is empty and the
    // answer is false.
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

} // namespace ui
