// The recomputation and zeroing windows.
#include "purchase/ui/AcertaSaldoForm.h"

#include "purchase/AcertaSaldo.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace purchaseui {

// Builds one small dialog with a progress bar and a button, used for two stock runs whose logic
// objects live on the stack of the functions that open it. executaJanela links the two both ways:
// the button calls the logic's Executar, and the estado callback copies its progress and button
// state into the widgets. During the run the logic's aoProgredir hook refreshes the bar.
ExecutarForm::ExecutarForm(const QString &nome, const QString &titulo, std::function<void()> executar, QWidget *parent) : ui::Form(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    auto *v = new QVBoxLayout(this);
    pbProgresso = new QProgressBar(this);
    btnExecutar = new QPushButton(QStringLiteral("Executar"), this);
    v->addWidget(pbProgresso);
    v->addWidget(btnExecutar);
    connect(btnExecutar, &QPushButton::clicked, this, [this, executar] { executaHandler(executar); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    resize(420, 110);
}

void ExecutarForm::applyState()
{
    // With no estado callback the bar stands at 0 of 1; a range of 0 to 0 would show Qt's busy
    // animation instead.
    int maximo = 1, posicao = 0;
    bool habilitado = true;
    if (estado)
        estado(maximo, posicao, habilitado);
    pbProgresso->setRange(0, maximo);
    pbProgresso->setValue(posicao);
    btnExecutar->setEnabled(habilitado);
}

namespace {

template <class Logica>
void executaJanela(Logica &logica, const QString &nome, const QString &titulo, QWidget *pai)
{
    ExecutarForm janela(nome, titulo, [&logica] { logica.Executar(); }, pai);
    janela.estado = [&logica](int &maximo, int &posicao, bool &habilitado) {
        maximo = logica.progressoMaximo;
        posicao = logica.progresso;
        habilitado = logica.btnExecutarHabilitado;
    };
    // The bar moves while the run goes on; every hundredth product is enough to see it.
    logica.aoProgredir = [&] {
        // With a progressoMaximo of 250, the calls at 100, 200 and 250 pass; the second test
        // catches the last one.
        if (logica.progresso % 100 == 0 || logica.progresso == logica.progressoMaximo) {
            janela.mostra();
            // Repaints while Executar holds the thread; clicks and keys wait in the queue, so the
            // run can't be started again from inside itself.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    janela.showModal();
}

} // namespace

void executaAcertaSaldo(core::TDados &dados, int modo, QWidget *pai)
{
    purchase::TfrmAcertaSaldo logica(dados);
    logica.Tag = modo;
    executaJanela(logica, QStringLiteral("frmAcertaSaldo"), logica.Caption(), pai);
}

void executaZeraNegativo(core::TDados &dados, QWidget *pai)
{
    purchase::TfrmZeraNegativo logica(dados);
    executaJanela(logica, QStringLiteral("frmZeraNegativo"), QStringLiteral("Zera Estoque Negativo"), pai);
}

} // namespace purchaseui
