// The TEF form's window.
#include "terminal/ui/TEFForm.h"

#include "terminal/FormExibeMensagem.h"
#include "terminal/TEF.h"
#include "terminal/ui/FormExibeMensagemForm.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QThread>
#include <QVBoxLayout>

namespace terminalui {

// Mirrors the state of the TEF logic in widgets and lends the logic the window services it calls
// through its hooks. The logic changes plain strings and lists, then calls a hook, which first
// copies that state to the controls with atualiza and then lets pending events run. Esc arrives
// through those events and only sets a flag that the logic reads. The hooks capture this window,
// so it must live as long as the logic may call them.
TEFForm::TEFForm(terminal::TFrmTEF &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmTEF"));
    setWindowTitle(terminal::TFrmTEF::caption());
    auto *raiz = new QVBoxLayout(this);
    pMensagem = new QWidget(this);
    pMensagem->setObjectName(QStringLiteral("pMensagem"));
    auto *paineis = new QHBoxLayout(pMensagem);
    const auto painel = [this, paineis](const QString &titulo, const QString &nome) {
        auto *caixa = new QGroupBox(titulo, pMensagem);
        auto *l = new QVBoxLayout(caixa);
        auto *rotulo = new QLabel(caixa);
        rotulo->setObjectName(nome);
        rotulo->setAlignment(Qt::AlignCenter);
        rotulo->setWordWrap(true);
        l->addWidget(rotulo);
        paineis->addWidget(caixa);
        return rotulo;
    };
    pMensagemOperador = painel(QStringLiteral("Mensagem Operador"), QStringLiteral("pMensagemOperador"));
    pMensagemCliente = painel(QStringLiteral("Mensagem Cliente"), QStringLiteral("pMensagemCliente"));
    raiz->addWidget(pMensagem);
    auto *memos = new QHBoxLayout;
    mLog = new QPlainTextEdit(this);
    mLog->setObjectName(QStringLiteral("mLog"));
    mLog->setReadOnly(true);
    mImpressao = new QPlainTextEdit(this);
    mImpressao->setObjectName(QStringLiteral("mImpressao"));
    mImpressao->setReadOnly(true);
    memos->addWidget(mLog, 1);
    memos->addWidget(mImpressao, 1);
    raiz->addLayout(memos, 1);
    resize(720, 420);

    // Esc stops the wait for the manager's answer at its next look.
    bindKey(Qt::Key_Escape, [this] { m_logica.FCanceladoPeloOperador = true; });
    m_logica.processaMensagens = [this] {
        atualiza();
        QCoreApplication::processEvents();
    };
    // The box lives on the stack and exec blocks, so the logic resumes only after the box has
    // closed.
    m_logica.exibeMensagem = [this](terminal::TFormExibeMensagem &caixa) {
        FormExibeMensagemForm janela(caixa, this);
        janela.exec();
    };
    // The sleep comes on top of the event processing: for 100 ms the call takes at least 100 ms,
    // and longer when events are pending.
    m_logica.aguarda = [this](int ms) {
        atualiza();
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
        QThread::msleep(ulong(ms));
    };
    atualiza();
}

void TEFForm::atualiza()
{
    // The log is replaced only when it differs, because setPlainText resets the cursor and the
    // scroll position.
    if (mLog->toPlainText() != m_logica.mLog.join(u'\n'))
        mLog->setPlainText(m_logica.mLog.join(u'\n'));
    mImpressao->setPlainText(m_logica.mImpressao.join(u'\n'));
    pMensagemOperador->setText(m_logica.pMensagemOperador);
    pMensagemCliente->setText(m_logica.pMensagemCliente);
    // The label's parent is its group box, so an empty message hides the title along with the
    // text.
    pMensagemOperador->parentWidget()->setVisible(m_logica.operadorVisivel());
    pMensagemCliente->parentWidget()->setVisible(m_logica.clienteVisivel());
    pMensagem->setVisible(m_logica.mensagemVisivel());
    setEnabled(m_logica.habilitado);
}

} // namespace terminalui
