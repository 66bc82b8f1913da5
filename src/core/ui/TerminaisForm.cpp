// Terminal settings window: the terminals' names on the left, the current row's tabs on the right;
// F10 saves, F4 deletes, Esc offers pending changes and leaves.
#include "core/ui/TerminaisForm.h"

#include "core/CamposDataset.h"
#include "core/Terminais.h"
#include "core/ui/ValorCombo.h"

#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/os/SerialPorts.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Visual.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace coreui {

namespace {

// The receipt printer's port: the listed ports, or any path the user types (a port that is not
// on this computer now, a printer queue), stored as written.
class PortaCombo : public ui::ComboBox {
public:
    // Makes the list editable, so a path such as "COM7" can be entered even when it is not among
    // the listed ports.
    PortaCombo()
    {
        setEditable(true);
        // editTextChanged fires for typed text, for a choice from the list and also when
        // setFieldValue writes new text.
        connect(this, &QComboBox::editTextChanged, this, &ui::ComboBox::edited);
    }
    // An emptied box yields a null value instead of an empty string; any other text is returned
    // exactly as written.
    QVariant fieldValue() const override { return currentText().isEmpty() ? QVariant() : QVariant(currentText()); }
    // A null value converts to an empty string, so a record without a port clears the box.
    void setFieldValue(const QVariant &value) override { setEditText(value.toString()); }
};

// A caption over a group of rows, as the tabs' frames have.
void secao(QFormLayout *f, const QString &titulo)
{
    auto *l = new QLabel(titulo);
    // font() returns a read-only reference, so a copy is changed and set back.
    QFont fonte = l->font();
    fonte.setBold(true);
    l->setFont(fonte);
    // A row added with a single widget spans both form columns; the layout also gives the label
    // its parent.
    f->addRow(l);
}

} // namespace

// Builds the whole window, then loads it. The order matters: data source, tabs bound to it, the
// logic's FormShow, the list of names, and last the list's signal, so that the initial filling
// does not count as a choice by the user.
TerminaisForm::TerminaisForm(core::TfrmTerminais &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmTerminais"));
    setWindowTitle(QStringLiteral("Configurações de Terminais"));
    // Must precede the tabs, because every aba* method binds its controls to *m_fonte.
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qryTerminal());
    lista = new QListWidget(this);
    lista->setMaximumWidth(200);
    tabs = new QTabWidget(this);
    // The longest tab scrolls where the screen is lower than it (768 pixels less a taskbar).
    tabs->addTab(ui::comRolagem(abaConfiguracoes()), QStringLiteral("Configurações"));
    tabs->addTab(abaBalancas(), QStringLiteral("Balanças"));
    tabs->addTab(abaSat(), QStringLiteral("SAT"));
    tabs->addTab(abaTef(), QStringLiteral("TEF/POS"));
    tabs->addTab(abaEcf(), QStringLiteral("ECF"));
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(lista);
    corpo->addWidget(tabs, 1);

    cxGravar = new QPushButton(QStringLiteral("F10 | Salvar"), this);
    cxExcluir = new QPushButton(QStringLiteral("F4 | Excluir Terminal"), this);
    cxSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {cxGravar, cxExcluir, cxSair})
        botoes->addWidget(b);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(corpo, 1);
    raiz->addLayout(botoes);
    resize(900, 740); // the whole "Configurações" tab; a lower screen scrolls it

    m_logica.FormShow();
    preencheLista();
    // Sets the first visibility by hand. It must follow the creation of the tabs, since it needs
    // chkMeiaFolha and finds the closing combo among the form's children.
    atualizaMeiaFolha();
    connect(lista, &QListWidget::currentTextChanged, this, [this](const QString &nome) {
        ui::trata([&] {
            // Nothing is done when the list has no current entry or when the chosen name is
            // already the current record.
            if (nome.isEmpty() || nome == core::campo(m_logica.qryTerminal(), "NOME").asString())
                return;
            // Announced while the old row is still current, so that bound controls can hand over
            // pending input before seleciona moves to another terminal. The notification
            // afterwards tells them the record has changed.
            emit m_fonte->aboutToPost();
            m_logica.seleciona(nome);
            m_fonte->notifyRecordChanged();
        });
    });
    connect(cxGravar, &QPushButton::clicked, this, [this] { ui::trata([this] { gravar(); }); });
    connect(cxExcluir, &QPushButton::clicked, this, [this] { ui::trata([this] { excluir(); }); });
    connect(cxSair, &QPushButton::clicked, this, [this] { ui::trata([this] { sair(); }); });
    bindKey(Qt::Key_F10, [this] { ui::trata([this] { gravar(); }); });
    bindKey(Qt::Key_F4, [this] { ui::trata([this] { excluir(); }); });
    bindKey(Qt::Key_Escape, [this] { ui::trata([this] { sair(); }); });
}

// Defined here because the header only forward-declares ui::DataSource, which the unique_ptr must
// be able to delete.
TerminaisForm::~TerminaisForm() = default;

// Rebuilds the names from the logic and marks the query's current terminal again. The query itself
// does not move.
void TerminaisForm::preencheLista()
{
    db::Query &q = m_logica.qryTerminal();
    const QString atual = core::campo(q, "NOME").asString();
    // clear and setCurrentItem change the current text; without the blocker they would run the
    // selection handler and could move the query to another terminal.
    QSignalBlocker bloqueio(lista);
    lista->clear();
    lista->addItems(m_logica.nomes());
    const auto achados = lista->findItems(atual, Qt::MatchExactly);
    // If the name is not in the list, no entry is marked; with equal names the first one is taken.
    if (!achados.isEmpty())
        lista->setCurrentItem(achados.first());
}

// Adds a text row. The column name doubles as the object name and as the field to bind, so one
// string ties the control to its data.
void TerminaisForm::texto(QFormLayout *f, const QString &caption, const char *coluna, int tamanho)
{
    auto *e = new ui::Edit;
    e->setObjectName(QString::fromLatin1(coluna));
    // Zero, the default, sets no length limit here; SERIE, for example, passes 3.
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    ui::bindField(*m_fonte, e->objectName(), e);
    f->addRow(caption, e);
}

// Adds a combo whose shown texts can differ from the stored values, by way of ValorCombo. The
// printer type and the operation type pass a list of codes, which must follow the order of the
// texts; the other callers leave valores empty.
void TerminaisForm::escolha(QFormLayout *f, const QString &caption, const char *coluna, const QStringList &itens, const QStringList &valores)
{
    auto *c = new ValorCombo(itens, valores, nullptr);
    c->setObjectName(QString::fromLatin1(coluna));
    ui::bindField(*m_fonte, c->objectName(), c);
    f->addRow(caption, c);
}

// Adds a combo filled from a plain list. PORTA is the one column that asks for the editable
// variant, PortaCombo.
void TerminaisForm::opcoes(QFormLayout *f, const QString &caption, const char *coluna, const QStringList &itens, bool editavel)
{
    ui::ComboBox *c = editavel ? new PortaCombo : new ui::ComboBox;
    c->setObjectName(QString::fromLatin1(coluna));
    // The items go in before binding, so the list is already complete when a value arrives from
    // the record.
    c->insertItems(0, itens);
    ui::bindField(*m_fonte, c->objectName(), c);
    f->addRow(caption, c);
}

void TerminaisForm::marca(QFormLayout *f, const QString &caption, const char *coluna)
{
    auto *c = new ui::CheckBox(caption);
    c->setObjectName(QString::fromLatin1(coluna));
    ui::bindField(*m_fonte, c->objectName(), c);
    // The caption belongs to the check box itself; the empty label keeps the box aligned with the
    // fields of the other rows.
    f->addRow(QString(), c);
}

// Wraps a control and a "..." button into one row widget. The caller creates and binds the
// control, and adds the returned widget to its form.
QWidget *TerminaisForm::comBotao(QWidget *campo, const std::function<void()> &acao)
{
    auto *linha = new QWidget;
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    auto *b = new QToolButton(linha);
    b->setText(QStringLiteral("..."));
    h->addWidget(campo, 1);
    h->addWidget(b);
    // acao is captured by value because the click comes long after this call has returned and the
    // caller's function object may be gone.
    connect(b, &QToolButton::clicked, this, [this, acao] {
        ui::trata([&] {
            // Pending input goes to the record before the action works on it, and the controls are
            // told afterwards because the action may have changed the record. If the action
            // throws, that notification is skipped.
            emit m_fonte->aboutToPost();
            acao();
            m_fonte->notifyRecordChanged();
        });
    });
    return linha;
}

QWidget *TerminaisForm::abaConfiguracoes()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    escolha(f, QStringLiteral("Tip de Impressora"), "TIPOIMPRESSORA", core::TfrmTerminais::tiposImpressora(), core::TfrmTerminais::codigosImpressora());
    texto(f, QStringLiteral("Nº Vias"), "NVIAS");
    texto(f, QStringLiteral("Nº Inicial"), "NUMERACAO_INICIAL");
    marca(f, QStringLiteral("Usar Nº Inicial"), "USAR_NUMERO_INICIAL");
    texto(f, QStringLiteral("Série"), "SERIE", 3);
    secao(f, QStringLiteral("Configurações ESC/POS"));
    opcoes(f, QStringLiteral("Modelo da Impressora"), "MODELO", core::TfrmTerminais::modelosImpressora());
    // The offered list is built once, from the serial ports and printer queues present when the
    // window is created; a port added later can still be typed.
    opcoes(f, QStringLiteral("Caminho Padrão"), "PORTA",
           core::TfrmTerminais::portasImpressora(os::serialPorts(), QPrinterInfo::availablePrinterNames()), true);
    // Built by hand because texto adds its own row and returns nothing, whereas comBotao needs the
    // edit in order to wrap it.
    auto *grafica = new ui::Edit;
    grafica->setObjectName(QStringLiteral("IMPRESSORA_FORTESREPORT"));
    grafica->setMaxLength(100);
    ui::bindField(*m_fonte, grafica->objectName(), grafica);
    f->addRow(QStringLiteral("Caminho Impressora Gráfico"), comBotao(grafica, [this] { m_logica.btnImpressoraClick(); }));
    secao(f, QStringLiteral("Configurações do PDV"));
    // Spelling out std::pair for the first entry fixes the element type, which lets the following
    // entries be plain braces.
    for (auto [caption, coluna] : {std::pair{"Usa Gaveta", "USAGAVETA"}, {"Usa controle de Caixa", "EH_CAIXA"},
                                   {"Perguntar se quer Imprimir", "IMPRIME"}, {"Preview da Impressão (Modo Gráfico)", "IMPRIME_PREVIEW"}})
        marca(f, QString::fromUtf8(caption), coluna);
    secao(f, QStringLiteral("Quais abas exibir no PDV ?"));
    for (auto [caption, coluna] : {std::pair{"Exibe - Delivery", "DELIVERY"}, {"Exibe - Mesas", "RESTAURANTE"}, {"Exibe - PDV", "PDV"}})
        marca(f, QString::fromUtf8(caption), coluna);
    secao(f, QStringLiteral("Tipo de Operação padrão."));
    escolha(f, QStringLiteral("Selecione o tipo"), "FLAG",
            core::TfrmTerminais::tiposOperacao(), core::TfrmTerminais::codigosOperacao());
    // These captions are narrow literals with accents, hence fromUtf8; the column names are plain
    // ASCII and pass through fromLatin1 in marca.
    for (auto [caption, coluna] : {std::pair{"Botão F3 - Contingência (NFCe)", "EXIBE_F3"}, {"Botão F4 - Transmitir (NFCe) ", "EXIBE_F4"},
                                   {"Botão F5 - Pedido ", "EXIBE_F5"}, {"Botão F6 - Finalizar", "EXIBE_F6"}})
        marca(f, QString::fromUtf8(caption), coluna);
    escolha(f, QStringLiteral("Tipo de Fechamento Caixa"), "TIPOFECHAMENTO", core::TfrmTerminais::tiposFechamento());
    marca(f, QStringLiteral("Modo Economia - Meia Folha"), "MEIAFOLHA");
    // Found by the object name that marca gave it. The search starts at w because this tab is not
    // yet a child of the form.
    chkMeiaFolha = w->findChild<QWidget *>(QStringLiteral("MEIAFOLHA"));
    auto *fechamento = w->findChild<QComboBox *>(QStringLiteral("TIPOFECHAMENTO"));
    // Runs on a choice by the user and also when another terminal's record moves the index. If the
    // index stays the same, the visibility is already right.
    connect(fechamento, &QComboBox::currentIndexChanged, this, [this] { atualizaMeiaFolha(); });
    return w;
}

void TerminaisForm::atualizaMeiaFolha()
{
    // Half-sheet printing exists only for the plain A4 closing.
    auto *fechamento = findChild<QComboBox *>(QStringLiteral("TIPOFECHAMENTO"));
    // Index 0 is the first entry of tiposFechamento, so the order of that list matters here. Index
    // 1, or -1 for no choice, hides the box; the stored MEIAFOLHA value is not touched.
    chkMeiaFolha->setVisible(fechamento && fechamento->currentIndex() == 0);
}

QWidget *TerminaisForm::abaBalancas()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    escolha(f, QStringLiteral("Balança"), "BALANCA_MARCA", core::TfrmTerminais::modelosBalanca());
    opcoes(f, QStringLiteral("Porta"), "BALANCA_PORTA", core::TfrmTerminais::portasBalanca());
    opcoes(f, QStringLiteral("Velocidade"), "BALANCA_VELOCIDADE", core::TfrmTerminais::velocidadesBalanca());
    opcoes(f, QStringLiteral("Data Bits"), "BALANCA_DATABITS", core::TfrmTerminais::dataBits());
    escolha(f, QStringLiteral("Stop Bits"), "BALANCA_STOPBITS", core::TfrmTerminais::stopBits());
    escolha(f, QStringLiteral("Paridade"), "BALANCA_PARIDADE", core::TfrmTerminais::paridades());
    escolha(f, QStringLiteral("Handshaking"), "BALANCA_HANDSHAKING", core::TfrmTerminais::handshakes());
    marca(f, QStringLiteral("Habilita leitura Peso no PDV"), "LER_PESO");
    return w;
}

QWidget *TerminaisForm::abaSat()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    opcoes(f, QStringLiteral("Tipo"), "TIPO_SAT_DLL", core::TfrmTerminais::tiposSat());
    // Built by hand like the graphic printer's edit, so that comBotao can put the button beside
    // it.
    auto *dll = new ui::Edit;
    dll->setObjectName(QStringLiteral("CAMINHO_SAT_DLL"));
    dll->setMaxLength(200);
    ui::bindField(*m_fonte, dll->objectName(), dll);
    f->addRow(QStringLiteral("Caminho da DLL SAT"), comBotao(dll, [this] { m_logica.btnSatClick(); }));
    marca(f, QStringLiteral("Emulador"), "MODELO_SAT_DLL");
    // This combo is not bound to the data source: its value lives in the logic's versaoCFe, so
    // aboutToPost and notifyRecordChanged do not concern it.
    cbVersaoCFe = new QComboBox;
    cbVersaoCFe->setObjectName(QStringLiteral("CFE_VERSAO"));
    cbVersaoCFe->addItems(core::TfrmTerminais::versoesCFe());
    // Reads the version the logic holds now, while the tabs are being built and before FormShow. A
    // version missing from the list gives indexOf -1, which leaves the combo with no selection.
    cbVersaoCFe->setCurrentIndex(int(core::TfrmTerminais::versoesCFe().indexOf(m_logica.versaoCFe)));
    // Connected last on purpose: addItems selects the first entry of an empty combo, and an
    // earlier connection would overwrite versaoCFe with it before the line above reads it.
    connect(cbVersaoCFe, &QComboBox::currentTextChanged, this, [this](const QString &v) { m_logica.versaoCFe = v; });
    f->addRow(QStringLiteral("Versão"), cbVersaoCFe);
    auto *testar = new QPushButton(QStringLiteral("Testar SAT"));
    testar->setObjectName(QStringLiteral("Button1"));
    connect(testar, &QPushButton::clicked, this, [this] {
        // Passes a function instead of a driver, so the SAT is set up when the logic calls it and
        // not when the button is built.
        m_logica.Button1Click([]() -> devices::Sat & {
            // Calling an empty std::function would throw std::bad_function_call; this check gives
            // the user a readable message instead.
            if (!configuraSat)
                throw base::Error(QStringLiteral("O módulo SAT não foi criado neste programa."));
            return configuraSat();
        });
    });
    f->addRow(QString(), testar);
    return w;
}

QWidget *TerminaisForm::abaTef()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    escolha(f, QStringLiteral("Gerenciador TEF"), "TEF_GERENCIADOR",
            core::TfrmTerminais::gerenciadoresTef());
    auto *log = new ui::Edit;
    log->setObjectName(QStringLiteral("TEF_LOG"));
    log->setMaxLength(200);
    ui::bindField(*m_fonte, log->objectName(), log);
    // The button opens the log in the system's default program for that file type. The path is
    // asked from the logic at each click, after comBotao has announced pending input, so it is not
    // fixed when the tab is built.
    f->addRow(QStringLiteral("Arq.Log:"),
              comBotao(log, [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_logica.arquivoLogTef())); }));
    texto(f, QStringLiteral("Razão Social"), "TEF_SOFT_HOUSE", 100);
    texto(f, QStringLiteral("Registro/Serial POS"), "TEF_REGISTRO", 30);
    texto(f, QStringLiteral("Nome Aplicação"), "TEF_APLICACAO", 50);
    texto(f, QStringLiteral("Versão"), "TEF_VERSAO", 10);
    texto(f, QStringLiteral("Nº Estabelecimento"), "NUMERO_LOJA");
    texto(f, QStringLiteral("Troco Máximo"), "TEF_TROCO_MAXIMO");
    texto(f, QStringLiteral("Máx.Cartões"), "TEF_MAX_CARTOES");
    for (auto [caption, coluna] : {std::pair{"Imprimir Via Reduzida", "TEF_VIA_REDUZIDA"}, {"Multiplos Cartões", "TEF_MULTIPLO_CARTOES"},
                                   {"Usa POS", "USA_POS"}, {"Usa TEF", "USA_TEF"}})
        marca(f, QString::fromUtf8(caption), coluna);
    return w;
}

QWidget *TerminaisForm::abaEcf()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    secao(f, QStringLiteral("Configurações da ECF Fiscal"));
    opcoes(f, QStringLiteral("Velocidade"), "VELOCIDADE", core::TfrmTerminais::velocidadesImpressora());
    opcoes(f, QStringLiteral("Página Código"), "PAGINA_CODIGO", core::TfrmTerminais::paginasCodigo());
    for (auto [caption, coluna] : {std::pair{"Colunas", "COLUNAS"}, {"Largura Bobina", "LARGURA_BOBINA"}, {"Marg. Esquerda", "MARGEM_ESQUERDA"},
                                   {"Marg. Direita", "MARGEM_DIREITA"}, {"Marg. Inferior", "MARGEM_INFERIOR"},
                                   {"Marg. Superior", "MARGEM_SUPERIOR"}, {"Tamanho Fonte", "TAMANHO_FONTE"}})
        texto(f, QString::fromUtf8(caption), coluna);
    // One character at most, here and in the next row, so a typed number cannot exceed 9.
    texto(f, QStringLiteral("Linhas Entre Cupons"), "LINHAS_ENTRE_CUPOM", 1);
    texto(f, QStringLiteral("Espaço Entre Linhas"), "ESPACO_ENTRE_LINHAS", 1);
    secao(f, QStringLiteral("Logo Marca"));
    for (auto [caption, coluna] : {std::pair{"KC1", "L1"}, {"KC2", "L2"}, {"Fator X", "L3"}, {"Fator Y", "L4"}})
        texto(f, QString::fromUtf8(caption), coluna);
    marca(f, QStringLiteral("Imprimir QrCOde/Logo Lateral"), "QRCODE_LATERAL");
    return w;
}

// Hands over pending input first, so the logic saves what is on screen. On false the window stays
// open.
void TerminaisForm::gravar()
{
    emit m_fonte->aboutToPost();
    if (m_logica.cxGravarClick())
        accept();
}

// Does not announce aboutToPost, unlike saving and leaving, since the row is about to go. When the
// logic returns false, the list and the controls stay as they are.
void TerminaisForm::excluir()
{
    if (!m_logica.cxExcluirClick())
        return;
    preencheLista();
    // Needed explicitly because preencheLista blocks the list's signals, so the selection handler
    // that normally sends this notification does not run.
    m_fonte->notifyRecordChanged();
}

void TerminaisForm::sair()
{
    // Without this step, text still in a control could be missed when the logic checks for pending
    // changes.
    emit m_fonte->aboutToPost();
    // False keeps the window open, and the controls are then refreshed in case the logic has
    // altered the record.
    if (m_logica.cxSairClick())
        reject();
    else
        m_fonte->notifyRecordChanged();
}

void TerminaisForm::executa(core::TDados &dados, ui::Telas &telas)
{
    core::TfrmTerminais logica(dados);
    // Must run before the form is built, because the form's constructor already uses the terminal
    // query and the CF-e version.
    logica.FormCreate();
    // The form refers to logica, which is declared earlier and therefore destroyed later.
    TerminaisForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace coreui
