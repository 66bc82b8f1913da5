// The wait window of the SPED generations, repainted while its step works.
#include "bookkeeping/ui/EsperaSpedForm.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace bookkeepingui {

// Shows a step's text in a borderless window while the step runs on the same thread. executa opens
// and paints the window, publishes its address through the caller's pointer and then calls the
// work, which can report back through progresso. The work keeps the thread busy, so both methods
// paint and process events themselves; user input is left out, so that no click or key starts
// another action in the middle of a step.
EsperaSpedForm::EsperaSpedForm(const QString &texto, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmCarregar"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(500, 100);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::black);
    fundo.setColor(QPalette::WindowText, Qt::white);
    setPalette(fundo);
    lbTexto = new QLabel(texto, this);
    lbTexto->setAlignment(Qt::AlignCenter);
    QFont grande = lbTexto->font();
    grande.setPointSize(28);
    lbTexto->setFont(grande);
    lbProgresso = new QLabel(this);
    lbProgresso->setAlignment(Qt::AlignCenter);
    QFont pequena = lbProgresso->font();
    pequena.setPointSize(11);
    lbProgresso->setFont(pequena);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->addWidget(lbTexto, 1);
    raiz->addWidget(lbProgresso);
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void EsperaSpedForm::progresso(int feitos, int total)
{
    if (total > 0) {
        // A repaint per document would cost more than the document; every 1% and the last.
        const int passo = qMax(1, total / 100);
        // With a total of 1000 the step is 10: once 10 is shown, 11 to 19 return here and 20 is
        // drawn. m_ultimo starts at -1, which lets the first call through whatever its count.
        if (feitos != total && feitos - m_ultimo < passo && m_ultimo >= 0)
            return;
        m_ultimo = feitos;
        lbProgresso->setText(QStringLiteral("%1 de %2 documentos").arg(feitos).arg(total));
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void EsperaSpedForm::executa(const QString &texto, const std::function<void()> &trabalho, EsperaSpedForm **atual)
{
    auto janela = std::make_unique<EsperaSpedForm>(texto, QApplication::activeWindow());
    janela->show();
    janela->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The destructor clears the caller's pointer on a normal return and on an exception alike.
    // limpa is declared after janela and so destroyed before it, which keeps the pointer from
    // outliving the window.
    struct Limpa {
        EsperaSpedForm **atual;
        ~Limpa() { *atual = nullptr; }
    } limpa{atual};
    *atual = janela.get();
    trabalho();
}

} // namespace bookkeepingui
