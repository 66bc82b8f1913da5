// The window of Brimsel: folder tabs, the log memo, the buttons, the activity indicator and the tray.
#include "docsync/ui/BrimselForm.h"

#include "docsync/Form1.h"
#include "docsync/Pastas.h"
#include "docsync/ui/Indicador.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/os/Processes.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/TrayIcon.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace docsync {

// Builds the window and joins it to the TForm1 held in m_logica, which must stay alive as long as
// the window. Edits and clicks go out as direct calls on m_logica; log text, busy state, messages
// and settings come back through its signals, connected at the end of the constructor. m_campos
// ties each folder key to its edit and is what mostrarConfig walks to refresh the tabs. Closing
// and minimising both send the window to the tray, but minimising alone starts the icon animation,
// which ShowFromTrayIcon ends.
BrimselForm::BrimselForm(TForm1 &logica, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_logica(logica)
{
    setWindowTitle(QStringLiteral("Sync - Brimsel"));
    setWindowIcon(iconeBrimsel(0));
    setFixedSize(932, 448);

    auto *logo = new QLabel(this);
    logo->setPixmap(iconeBrimsel(0).pixmap(48, 48));
    m_indicador = new Indicador(this);
    // Hidden: they only carry the values read at start back into the file at each save.
    auto *rotuloUrl = new QLabel(QStringLiteral("URL do Painel PHP"), this);
    m_url = new QLineEdit(this);
    m_iniciarWindows = new QCheckBox(QStringLiteral("Iniciar com Windows "), this);
    rotuloUrl->hide();
    m_url->hide();
    m_iniciarWindows->hide();
    auto *topo = new QHBoxLayout;
    topo->addWidget(logo);
    topo->addWidget(m_indicador);
    topo->addStretch();
    topo->addWidget(rotuloUrl);
    topo->addWidget(m_url);
    topo->addWidget(m_iniciarWindows);

    auto *grupoLog = new QGroupBox(QStringLiteral("Log."), this);
    m_memo = new QPlainTextEdit(grupoLog);
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Once the limit is passed the memo drops its oldest lines by itself. The limit is read here
    // once, and zero would mean no limit.
    m_memo->setMaximumBlockCount(m_logica.maxLinhasMemo());
    (new QVBoxLayout(grupoLog))->addWidget(m_memo);

    auto *meio = new QHBoxLayout;
    meio->addWidget(criarCaminhos(), 3);
    meio->addWidget(grupoLog, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(meio, 1);
    layout->addWidget(criarBotoes());

    // The tray must exist before FormCreate, closeEvent or changeEvent run, since they use m_tray
    // without a null check.
    criarTray();
    // The fixed size set above makes rect() final already. Its centre is (465, 223), so an
    // available area centred on (959, 519) puts the window at (494, 296).
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    connect(&m_logica, &TForm1::memoAdicionado, m_memo, &QPlainTextEdit::appendPlainText);
    connect(&m_logica, &TForm1::memoLimpo, m_memo, &QPlainTextEdit::clear);
    connect(&m_logica, &TForm1::atividade, m_indicador, &Indicador::setAnimate);
    connect(&m_logica, &TForm1::mensagem, this, [](const QString &texto) { ui::dialogs().information(texto); });
    connect(&m_logica, &TForm1::configLida, this, &BrimselForm::mostrarConfig);
}

BrimselForm::~BrimselForm() = default;

QWidget *BrimselForm::criarCaminhos()
{
    auto *grupo = new QGroupBox(QStringLiteral("Caminhos"), this);
    auto *abas = new QTabWidget(grupo);
    QMap<QString, QFormLayout *> porAba;
    for (const CampoPasta &c : kCamposTela) {
        const QString aba = QString::fromUtf8(c.aba);
        // A page is made the first time its tab name turns up, so tabs stand in the order of first
        // appearance in kCamposTela and the rows of one tab need not be adjacent there.
        if (!porAba.contains(aba)) {
            auto *pagina = new QWidget(abas);
            porAba.insert(aba, new QFormLayout(pagina));
            abas->addTab(pagina, aba);
        }
        const QString chave = QLatin1String(c.chave);
        auto *campo = new QLineEdit(grupo);
        // The key serves as object name, and with "_escolher" added names the button beside it,
        // because all these buttons show the same "..." text.
        campo->setObjectName(chave);
        auto *escolher = new QPushButton(QStringLiteral("..."), grupo);
        escolher->setFixedWidth(32);
        escolher->setObjectName(chave + QStringLiteral("_escolher"));
        auto *linha = new QHBoxLayout;
        linha->addWidget(campo);
        linha->addWidget(escolher);
        porAba.value(aba)->addRow(QString::fromUtf8(c.rotulo), linha);
        // Keys must be unique in kCamposTela: a second insert would replace the first edit in the
        // map, and that one would no longer be refreshed.
        m_campos.insert(chave, campo);
        // textEdited fires on typing but not on setText, so filling the fields from m_logica does
        // not write the values back to it. The key is captured by value because the loop's
        // variable is gone when the lambda runs.
        connect(campo, &QLineEdit::textEdited, this, [this, chave](const QString &t) { m_logica.setPasta(chave, t); });
        connect(escolher, &QPushButton::clicked, this, [this, chave] { SelecionarPasta(chave); });
    }
    abas->setCurrentIndex(0);
    (new QVBoxLayout(grupo))->addWidget(abas);
    return grupo;
}

QWidget *BrimselForm::criarBotoes()
{
    auto *grupo = new QGroupBox(this);
    auto *linha = new QHBoxLayout(grupo);
    auto adicionar = [&](const QString &texto, auto handler) {
        auto *b = new QPushButton(texto, grupo);
        connect(b, &QPushButton::clicked, this, handler);
        linha->addWidget(b);
    };
    adicionar(QStringLiteral("Executar Sync."), [this] { m_logica.execute(); });
    adicionar(QStringLiteral("Apagar LOG"), [this] { m_logica.Button2Click(); });
    adicionar(QStringLiteral("LOG.TXT"), [this] { os::openDocument(m_logica.pastaLog()); });
    // Goes through the window's own Button12Click, which turns a failed save into an error dialog.
    adicionar(QStringLiteral("Gravar Config."), [this] { Button12Click(); });
    return grupo;
}

void BrimselForm::criarTray()
{
    m_tray = new ui::TrayIcon(this, iconeBrimsel(0), QStringLiteral("Sync - Brimsel"));
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("Sair"), qApp, &QCoreApplication::quit);
    m_tray->setMenu(menu);
    connect(m_tray, &ui::TrayIcon::activated, this, &BrimselForm::ShowFromTrayIcon);
    m_animacao = new QTimer(this);
    m_animacao->setInterval(500);
    // Each tick moves to the next frame and iconeBrimsel looks at its parity, so the two images
    // swap every half second. m_quadro keeps counting from one animation to the next.
    connect(m_animacao, &QTimer::timeout, this, [this] { m_tray->setIcon(iconeBrimsel(++m_quadro)); });
}

// Compares the exact visible text and returns the first match among all descendants, or null. It
// cannot tell the "..." buttons apart.
QPushButton *BrimselForm::botao(const QString &texto) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

bool BrimselForm::trayAnimando() const
{
    return m_animacao->isActive();
}

void BrimselForm::FormCreate()
{
    // The window is sent to the tray before the logic starts, so what the start reports reaches a
    // window already put away.
    HideToTrayIcon();
    m_logica.FormCreate();
}

void BrimselForm::mostrarConfig()
{
    for (auto it = m_campos.cbegin(); it != m_campos.cend(); ++it)
        it.value()->setText(m_logica.pasta(it.key()));
    m_url->setText(m_logica.url());
    m_iniciarWindows->setChecked(m_logica.iniciarWindows());
}

void BrimselForm::SelecionarPasta(const QString &chave)
{
    const QString escolhida = ui::dialogs().chooseFolder(QStringLiteral("Selecione o Diretório"), base::programFolder());
    m_logica.pastaEscolhida(chave, escolhida);
    // The edit shows what m_logica holds after the choice, not the dialog's answer, so the logic
    // alone decides what a cancelled dialog means.
    m_campos.value(chave)->setText(m_logica.pasta(chave));
}

void BrimselForm::Button12Click()
{
    // An exception must not travel out of a slot into Qt's event loop, so a base::Error ends here
    // as a dialog.
    try {
        m_logica.Button12Click();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}

void BrimselForm::HideToTrayIcon()
{
    m_tray->hideToTray();
}

void BrimselForm::ShowFromTrayIcon()
{
    m_animacao->stop();
    // The animation may have stopped on the lighter odd frame, so the icon goes back to frame 0.
    m_tray->setIcon(iconeBrimsel(0));
    m_tray->showFromTray();
}

void BrimselForm::closeEvent(QCloseEvent *event)
{
    if (!m_tray->available()) {
        // Without a tray there would be no "Sair" to reach: closing the window ends the program.
        event->accept();
        // Accepting the event closes just this window; quit() ends the event loop even if the
        // application is set to outlive its last window.
        QCoreApplication::quit();
        return;
    }
    // The program ends only through the tray's "Sair"; closing hides the window.
    event->ignore();
    HideToTrayIcon();
}

void BrimselForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The same event type also arrives when the window is restored, hence the isMinimized test.
    // Without a tray the window simply stays minimised, where the user can still reach it.
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !m_tray->available())
        return;
    // Hiding from inside the state change confuses some window managers: done right after it.
    QTimer::singleShot(0, this, [this] {
        HideToTrayIcon();
        m_animacao->start();
    });
}

} // namespace docsync
