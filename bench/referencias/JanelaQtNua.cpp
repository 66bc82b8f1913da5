// The floor of a cold start: a Qt Widgets program with nothing of the suite in it, which shows one
// window of the size given ("largura altura") and ends the moment it shows.
#include <QApplication>
#include <QDialog>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 1;
    QDialog janela;
    janela.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    janela.show();
    QApplication::processEvents();
    std::fflush(nullptr);
    std::_Exit(janela.isVisible() ? 0 : 2);
}
