// The back office's executable: the exit signals held from the first instruction, the
// application object, then the program block.
#include "platform/ui/Aplicacao.h"
#include "apps/Ridadaroda/ui/Programa.h"

#include "platform/os/SinaisDeSaida.h"

#include <QApplication>

int main(int argc, char **argv)
{
    os::retemSinaisDeSaida();
    ui::Aplicacao app(argc, argv);
    return backofficeui::executaPrograma();
}
