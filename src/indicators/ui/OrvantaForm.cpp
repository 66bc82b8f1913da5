// The window of Orvanta.
#include "indicators/ui/OrvantaForm.h"

#include "indicators/Form1.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/Visual.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace indicators {

namespace {

// Builds the program's window and tray icon and ties them to the logic object m_logica. What the
// user types goes straight into the logic's Configuracao and DadosEmpresa, while the logic's
// signals bring log lines, loaded values, the JSON text and the on/off state back to the widgets.
// The constructor makes and connects all of this, and FormCreate comes after it, so that whatever
// the logic signals while starting finds its receivers. Closing the window quits the program;
// minimizing it is passed on to the logic, whose signal esconder hides the window.
QLineEdit *caixa(QWidget *parent, const QString &nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    return e;
}

QCheckBox *marca(QWidget *parent, const QString &texto)
{
    auto *c = new QCheckBox(texto, parent);
    // The label doubles as the object name. It is trimmed because "Iniciar com Windows " ends in a
    // blank, which opcao trims off in the same way.
    c->setObjectName(texto.trimmed());
    return c;
}

} // namespace

// The logic is held by reference and used by nearly every handler, so it must outlive the window.
// The flags leave out the maximize button, which would make no sense with the fixed size.
OrvantaForm::OrvantaForm(TForm1 &logica, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_logica(logica)
{
    setWindowTitle(QStringLiteral("Sincronizador - Kelvo DeashBoard"));
    setWindowIcon(QIcon(ui::logo(64)));
    setFixedSize(920, 560);

    m_titulo = new QLabel(QStringLiteral("SINCRONIZADOR - DASHBOARD"), this);
    QFont fonte = m_titulo->font();
    fonte.setPointSize(16);
    fonte.setBold(true);
    m_titulo->setFont(fonte);
    m_titulo->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches the label for the mouse release.
    m_titulo->installEventFilter(this);
    auto *sincronizar = new QPushButton(QStringLiteral("Sincronizar com banco web"), this);
    connect(sincronizar, &QPushButton::clicked, this, [this] { m_logica.cxBtn_syncClick(); });
    auto *topo = new QHBoxLayout;
    topo->addWidget(m_titulo);
    topo->addStretch();
    topo->addWidget(sincronizar);

    auto *grupoLog = new QGroupBox(QStringLiteral("Logs"), this);
    m_log = new QPlainTextEdit(grupoLog);
    m_log->setReadOnly(true);
    // Past this number of lines the oldest ones drop out, which keeps a long-running log from
    // growing without end.
    m_log->setMaximumBlockCount(TForm1::kMaxLinhasLog);
    (new QVBoxLayout(grupoLog))->addWidget(m_log);

    m_abas = new QTabWidget(this);
    m_abas->addTab(criarConfiguracoes(), QStringLiteral("Configurações"));
    m_json = new QPlainTextEdit(m_abas);
    m_json->setObjectName(QStringLiteral("JSON"));
    m_abas->addTab(m_json, QStringLiteral("JSON"));
    m_abas->addTab(criarEmpresa(), QStringLiteral("Empresa"));

    auto *meio = new QHBoxLayout;
    meio->addWidget(grupoLog, 2);
    meio->addWidget(m_abas, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(meio, 1);

    // mostrarBalao and RestaurarAplicacao use m_tray without a null check, so it is made before
    // the logic's signals are connected.
    criarTray();
    // Centres the window in the screen area left free by task bars. With 1920 x 1040 available the
    // centres are (959, 519) and (459, 279), so the window goes to (500, 240).
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    // textChanged also fires for setPlainText, so a text that arrives by jsonMudou goes back to
    // the logic through setJson. If setJson emitted jsonMudou for it in turn, the two would call
    // each other without end.
    connect(m_json, &QPlainTextEdit::textChanged, this, [this] { m_logica.setJson(m_json->toPlainText()); });
    connect(&m_logica, &TForm1::logAdicionado, m_log, &QPlainTextEdit::appendPlainText);
    // mostrarConfig also fills m_api2 and m_senha, which sit on the "Empresa" tab, so both pages
    // must be built before this signal can arrive.
    connect(&m_logica, &TForm1::configLida, this, &OrvantaForm::mostrarConfig);
    connect(&m_logica, &TForm1::empresaLida, this, &OrvantaForm::mostrarEmpresa);
    connect(&m_logica, &TForm1::estadoMudou, this, &OrvantaForm::mostrarEstado);
    connect(&m_logica, &TForm1::jsonMudou, m_json, &QPlainTextEdit::setPlainText);
    connect(&m_logica, &TForm1::balao, this, &OrvantaForm::mostrarBalao);
    connect(&m_logica, &TForm1::esconder, this, &OrvantaForm::esconder);
    connect(&m_logica, &TForm1::encerrar, this, &OrvantaForm::SairDaAplicacao);
}

OrvantaForm::~OrvantaForm() = default;

QWidget *OrvantaForm::criarConfiguracoes()
{
    auto *pagina = new QWidget(this);
    auto *form = new QFormLayout(pagina);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // A reference, since the handlers below write into the logic's own settings. config() must go
    // on returning the same object for as long as the window lives.
    Configuracao &c = m_logica.config();

    m_email = caixa(pagina, QStringLiteral("email"));
    form->addRow(QStringLiteral("Email vinculado a empresa"), m_email);
    // textEdited reports typing only, not setText, so filling the boxes in mostrarConfig does not
    // write back into the settings.
    connect(m_email, &QLineEdit::textEdited, this, [&c](const QString &t) { c.email = t; });

    m_tempo = caixa(pagina, QStringLiteral("tempo"));
    m_tempo->setMaxLength(3);
    // The pattern also accepts an empty box, so c.tempo can be an empty text as well as "0" to
    // "999"; code that turns it into a number must allow for that.
    m_tempo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_tempo));
    m_tempo->setFixedWidth(60);
    auto *minutos = new QHBoxLayout;
    minutos->addWidget(m_tempo);
    minutos->addWidget(new QLabel(QStringLiteral("MINUTOS"), pagina));
    minutos->addStretch();
    form->addRow(QStringLiteral("A CADA"), minutos);
    connect(m_tempo, &QLineEdit::textEdited, this, [&c](const QString &t) { c.tempo = t; });

    m_api = caixa(pagina, QStringLiteral("api"));
    form->addRow(QStringLiteral("Api envio Jason"), m_api);
    connect(m_api, &QLineEdit::textEdited, this, [&c](const QString &t) { c.api = t; });

    m_iniciarWindows = marca(pagina, QStringLiteral("Iniciar com Windows "));
    m_sincVendas = marca(pagina, QStringLiteral("Sincronizar Vendas"));
    m_sincNFe = marca(pagina, QStringLiteral("Sincronizar NFe"));
    m_notificacao = marca(pagina, QStringLiteral("Notificação do Sync"));
    // Hidden and left out of the rows below, this box still takes the stored value in
    // mostrarConfig, and opcao still finds it.
    m_notificacao->hide();
    for (QCheckBox *o : {m_iniciarWindows, m_sincVendas, m_sincNFe})
        form->addRow(QString(), o);
    // Unlike textEdited, toggled also fires when the program calls setChecked. During
    // mostrarConfig these handlers therefore run too, and store the value just read from the same
    // settings.
    connect(m_iniciarWindows, &QCheckBox::toggled, this, [&c](bool v) { c.inciarwindows = v; });
    connect(m_sincVendas, &QCheckBox::toggled, this, [&c](bool v) { c.SincVendas = v; });
    connect(m_sincNFe, &QCheckBox::toggled, this, [&c](bool v) { c.SincNFe = v; });
    connect(m_notificacao, &QCheckBox::toggled, this, [&c](bool v) { c.notificacao = v; });

    m_ligar = new QPushButton(QStringLiteral("LIGAR"), pagina);
    m_ligar->setObjectName(QStringLiteral("ligar"));
    connect(m_ligar, &QPushButton::clicked, this, &OrvantaForm::LigarClick);
    form->addRow(QString(), m_ligar);
    return pagina;
}

QWidget *OrvantaForm::criarEmpresa()
{
    auto *pagina = new QWidget(this);
    auto *grupo = new QGroupBox(QStringLiteral("Dados da Empresa"), pagina);
    auto *form = new QFormLayout(grupo);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_fantasia = caixa(grupo, QStringLiteral("fantasia"));
    m_razao = caixa(grupo, QStringLiteral("razao"));
    m_cnpj = caixa(grupo, QStringLiteral("cnpj"));
    m_responsavel = caixa(grupo, QStringLiteral("responsavel"));
    m_emailEmpresa = caixa(grupo, QStringLiteral("emailEmpresa"));
    form->addRow(QStringLiteral("Nome Fantasia"), m_fantasia);
    form->addRow(QStringLiteral("Razão Social"), m_razao);
    form->addRow(QStringLiteral("CNPJ"), m_cnpj);
    form->addRow(QStringLiteral("Responsável pela Empresa"), m_responsavel);
    form->addRow(QStringLiteral("Email"), m_emailEmpresa);
    DadosEmpresa &e = m_logica.empresa();
    connect(m_fantasia, &QLineEdit::textEdited, this, [&e](const QString &t) { e.fantasia = t; });
    connect(m_razao, &QLineEdit::textEdited, this, [&e](const QString &t) { e.razao = t; });
    connect(m_cnpj, &QLineEdit::textEdited, this, [&e](const QString &t) { e.cnpj = t; });
    connect(m_responsavel, &QLineEdit::textEdited, this, [&e](const QString &t) { e.responsavel = t; });
    connect(m_emailEmpresa, &QLineEdit::textEdited, this, [&e](const QString &t) { e.email = t; });

    // The last two boxes belong to the settings and not to the company data: mostrarConfig fills
    // them, and mostrarEmpresa leaves them alone.
    Configuracao &c = m_logica.config();
    m_api2 = caixa(grupo, QStringLiteral("api2"));
    form->addRow(QStringLiteral("Api Cadastro"), m_api2);
    connect(m_api2, &QLineEdit::textEdited, this, [&c](const QString &t) { c.api2 = t; });
    // The password is never shown: the box stays empty, a typed one replaces the stored one, and
    // it is saved with the other settings by "LIGAR" or "DESLIGAR".
    m_senha = caixa(grupo, QStringLiteral("senhaPainel"));
    m_senha->setEchoMode(QLineEdit::Password);
    m_senha->setMaxLength(6);
    m_senha->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_senha));
    form->addRow(QStringLiteral("Senha inicial do painel"), m_senha);
    // An empty box means "unchanged". Without the test, emptying the box would wipe the stored
    // password.
    connect(m_senha, &QLineEdit::textEdited, this, [&c](const QString &t) {
        if (!t.isEmpty())
            c.senhaPainel = t;
    });
    auto *enviar = new QPushButton(QStringLiteral("Enviar dados da Empresa"), grupo);
    connect(enviar, &QPushButton::clicked, this, [this] { m_logica.insere_empresa(); });
    form->addRow(QString(), enviar);
    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(grupo);
    layout->addStretch();
    return pagina;
}

void OrvantaForm::criarTray()
{
    m_tray = new ui::TrayIcon(this, QIcon(ui::logo(64)), QStringLiteral("DashBoard - Sincronizador"));
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("Restaurar Aplicação"), this, &OrvantaForm::RestaurarAplicacao);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Sair da Aplicação"), this, &OrvantaForm::SairDaAplicacao);
    m_tray->setMenu(menu);
    connect(m_tray, &ui::TrayIcon::activated, this, &OrvantaForm::RestaurarAplicacao);
}

QLineEdit *OrvantaForm::campo(const QString &nome) const
{
    // Looks through the whole window, both tabs included, for a name given in caixa, and returns
    // null when there is none. Names must stay unique across the tabs, hence "email" beside
    // "emailEmpresa" and "api" beside "api2".
    return findChild<QLineEdit *>(nome);
}

QCheckBox *OrvantaForm::opcao(const QString &nome) const
{
    return findChild<QCheckBox *>(nome.trimmed());
}

QPushButton *OrvantaForm::botao(const QString &texto) const
{
    // Compares the text shown at the moment: once the upload is on, m_ligar is found as "DESLIGAR"
    // and no longer as "LIGAR". botaoLigar() returns it in either state.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

void OrvantaForm::FormCreate()
{
    // The start steps can already ask for the end through the signal encerrar. SairDaAplicacao
    // then sets m_saindo, and the test below keeps the closed window from being shown again.
    m_logica.FormCreate();
    // On, the upload runs unseen from the start; off, the window is the program.
    if (!m_logica.ligado() && !m_saindo)
        show();
}

void OrvantaForm::mostrarConfig()
{
    // A copy, so the toggled handlers that write into the settings meanwhile cannot touch the
    // values still to be shown.
    const Configuracao c = m_logica.config();
    m_email->setText(c.email);
    m_tempo->setText(c.tempo);
    m_api->setText(c.api);
    m_api2->setText(c.api2);
    m_iniciarWindows->setChecked(c.inciarwindows);
    m_sincVendas->setChecked(c.SincVendas);
    m_sincNFe->setChecked(c.SincNFe);
    m_notificacao->setChecked(c.notificacao);
    // clear() does not count as typing, so the stored password stays. The placeholder tells only
    // whether there is one.
    m_senha->clear();
    m_senha->setPlaceholderText(c.senhaPainel.isEmpty() ? QStringLiteral("seis dígitos") : QStringLiteral("(configurada)"));
}

void OrvantaForm::mostrarEmpresa()
{
    const DadosEmpresa e = m_logica.empresa();
    m_fantasia->setText(e.fantasia);
    m_razao->setText(e.razao);
    m_cnpj->setText(e.cnpj);
    m_responsavel->setText(e.responsavel);
    m_emailEmpresa->setText(e.email);
}

void OrvantaForm::mostrarEstado(bool ligado)
{
    m_ligar->setText(ligado ? QStringLiteral("DESLIGAR") : QStringLiteral("LIGAR"));
    // The interval can be typed only while the upload is off; the other boxes stay open in both
    // states.
    m_tempo->setEnabled(!ligado);
}

void OrvantaForm::LigarClick()
{
    // The letter is the state to change to, not the present one: "N" when on, "S" when off. The
    // button's text changes only when the logic answers with estadoMudou.
    m_logica.salvaConfiguracoes(m_logica.ligado() ? QStringLiteral("N") : QStringLiteral("S"));
}

void OrvantaForm::mostrarBalao(const QString &texto)
{
    // Made visible first, because a tray balloon needs a visible icon to come from.
    m_tray->setIconVisible(true);
    m_tray->showMessage(QStringLiteral("Tarvoni"), texto);
}

void OrvantaForm::esconder()
{
    // Hidden first, so that changeEvent finds the window invisible and ignores the state change
    // made on the next line. In the reverse order, a window not yet minimized would report a new
    // minimize to the logic.
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
}

void OrvantaForm::RestaurarAplicacao()
{
    m_tray->showFromTray();
}

void OrvantaForm::SairDaAplicacao()
{
    // Set before close(), for FormCreate to read after the logic's start steps.
    m_saindo = true;
    close();
}

void OrvantaForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only a show made by the program reaches FormShow, which can therefore run again
    // after each hide.
    if (!event->spontaneous())
        m_logica.FormShow();
}

// Closing the window ends the program, without a question (hiding it to the tray is no close).
void OrvantaForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

void OrvantaForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Restoring the window raises the same event, hence the test of isMinimized(). The test of
    // isVisible() drops the state change that esconder makes after hiding.
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !isVisible())
        return;
    // Ending the program or hiding from inside the state change confuses some window managers.
    QTimer::singleShot(0, &m_logica, &TForm1::ApplicationEvents1Minimize);
}

bool OrvantaForm::eventFilter(QObject *watched, QEvent *event)
{
    // The release of any mouse button counts as a click. The event is not swallowed but goes on to
    // the base class.
    if (watched == m_titulo && event->type() == QEvent::MouseButtonRelease)
        m_logica.tituloClick();
    return QWidget::eventFilter(watched, event);
}

} // namespace indicators
