// Orvanta: the tray program that reads the shop's figures and posts them to the web dashboard.
// It runs beside the back office and may run twice: each copy only reads and posts.
#include "platform/ui/Aplicacao.h"
#include "core/BancoIni.h"
#include "indicators/Configuracao.h"
#include "indicators/Form1.h"
#include "indicators/ui/OrvantaForm.h"
#include "platform/base/Error.h"
#include "platform/os/SinaisDeSaida.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    os::retemSinaisDeSaida();
    ui::Aplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    // Hidden in the tray the window is closed; only "Sair da Aplicação" or saving ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString estilo = QStringLiteral("Amethyst Kamri");
    if (QStyleFactory::keys().contains(estilo, Qt::CaseInsensitive))
        QApplication::setStyle(estilo);
    QApplication::setApplicationDisplayName(QStringLiteral("Orvanta"));
    ui::QtDialogs dialogs;
    ui::setDialogs(&dialogs);
    core::localizaClienteFirebird();

    try {
        indicators::TForm1 logica(indicators::arquivoConfig(), core::caminhoBancoIni());
        indicators::OrvantaForm form(logica);
        bool encerrado = false;
        QObject::connect(&logica, &indicators::TForm1::encerrar, [&encerrado] { encerrado = true; });
        form.FormCreate();
        if (encerrado)
            return 0;
        // After the connection: the embedded engine takes SIGTERM for itself and would keep the
        // program running when a script or the session stops it.
        os::instalaSinaisDeSaida();
        os::lacoPrincipalIniciando();
        return QApplication::exec();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return 1;
    }
}
