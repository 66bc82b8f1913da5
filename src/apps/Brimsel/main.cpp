// Brimsel: the tray program that uploads new fiscal XML files to the accountant document service.
#include "platform/ui/Aplicacao.h"
#include "docsync/Configuracao.h"
#include "docsync/Form1.h"
#include "docsync/Log.h"
#include "docsync/ui/BrimselForm.h"
#include "platform/base/Error.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>

int main(int argc, char **argv)
{
    ui::Aplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimsel"));
    // The window's close only hides it: the program ends through the tray's "Sair".
    QApplication::setQuitOnLastWindowClosed(false);
    ui::QtDialogs dialogs;
    ui::setDialogs(&dialogs);

    os::SingleInstance instancia;
    try {
        if (!instancia.tryAcquire(QStringLiteral("Brimsel"))) {
            ui::dialogs().information(QStringLiteral("Já existe uma instância da aplicação em execução."));
            return 0;
        }
    } catch (const base::Error &) {
        // The guard could not be made at all: the program runs anyway.
    }

    try {
        docsync::TForm1 logica(docsync::arquivoIni(), docsync::TLog::GetInstance());
        docsync::BrimselForm form(logica);
        form.FormCreate();
        return QApplication::exec();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return 1;
    }
}
