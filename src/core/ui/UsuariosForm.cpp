// Users window: F2/F3 on the list page, F10/Esc on the data page; the controls only carry
// what was typed to the logic, which decides.
#include "core/ui/UsuariosForm.h"

#include "core/Usuarios.h"
#include "core/Dados.h"
#include "core/SenhaUsuario.h"
#include "platform/ui/Visual.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

namespace {

// 'S' shows "SIM", anything else "NÃO".
class SimNao : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Changes only the text that is drawn; the dataset keeps its value. The comparison is exact,
    // so "S" shows SIM, while "s", an empty value and a null all show NÃO.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return value.toString() == QLatin1String("S") ? QStringLiteral("SIM") : QStringLiteral("NÃO");
    }
};

// Builds the two login password edits alike, so that the password and its confirmation accept the
// same letters and the same length. The app password is set up apart, without this length limit.
ui::Edit *senha(QWidget *pai, const char *nome)
{
    auto *e = new ui::Edit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setUpperCase(true);
    e->setPasswordChar(u'*');
    e->setMaxLength(core::kTamanhoMaximoSenha);
    return e;
}

} // namespace

// Builds in a fixed order: the data sources, the pages that use them, the keys, and last the
// logic's FormCreate followed by the first mostra. The logic object is only referred to and must
// outlive the form.
UsuariosForm::UsuariosForm(TFrmUsuarios &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmUsuarios"));
    setWindowTitle(QStringLiteral("Usuários"));
    // The selectors match the object names given to the buttons in criaLista and criaDados;
    // renaming a button there loses its style.
    setStyleSheet(QStringLiteral("#cxNovo, #cxSalvar { background: #2e8b57; color: white; font-weight: bold; padding: 7px 18px; border: none; border-radius: 3px; }"
                                 "#cxEditar { background: #1f5f99; color: white; font-weight: bold; padding: 7px 18px; border: none; border-radius: 3px; }"
                                 "#cxSair { background: #e4e4e4; padding: 7px 18px; border: none; border-radius: 3px; }"
                                 "QLineEdit, QComboBox { min-height: 24px; }"));
    // The sources come before the pages, since criaLista and criaDados dereference these pointers
    // while building their models and field links.
    m_fonte = std::make_unique<ui::DataSource>(logica.dados().qryUsuarios);
    m_fonteVendedor = std::make_unique<ui::DataSource>(logica.qryVendedor);
    m_fonteCopia = std::make_unique<ui::DataSource>(logica.qry_usuarios);

    paginas = new QStackedWidget(this);
    // The order fixes the indexes: list 0, data 1. The key handlers below and mostra rely on these
    // numbers.
    paginas->addWidget(criaLista());
    paginas->addWidget(criaDados());
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(QStringLiteral("Cadastro de Usuários"), this));
    raiz->addWidget(paginas, 1);
    resize(720, 520);

    // The keys belong to the whole window, so each handler checks the page first: F2 and F3 do
    // nothing on the data page, and F10 does nothing on the list.
    bindKey(Qt::Key_F2, [this] { if (paginas->currentIndex() == 0) ui::trata([this] { novo(); }); });
    bindKey(Qt::Key_F3, [this] { if (paginas->currentIndex() == 0) ui::trata([this] { editar(); }); });
    bindKey(Qt::Key_F10, [this] { if (paginas->currentIndex() == 1) ui::trata([this] { salvar(); }); });
    // In the first-user mode Esc leaves from either page, and leaving ends the program.
    bindKey(Qt::Key_Escape, [this] {
        if (paginas->currentIndex() == 1 || m_logica.modoNovo())
            ui::trata([this] { sair(); });
    });

    // FormCreate runs before mostra, which copies the logic's page and flags to the controls.
    m_logica.FormCreate();
    mostra();
}

// Defined here because the header only forward-declares ui::DataSource, and unique_ptr needs the
// complete type to delete it.
UsuariosForm::~UsuariosForm() = default;

QWidget *UsuariosForm::criaLista()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("Lista de usuários"));
    auto *col = new QVBoxLayout(pagina);
    // The grid reads the same m_fonte that the data page's controls are bound to, so both pages
    // work over one dataset.
    auto *modelo = new ui::DatasetModel(*m_fonte, this);
    grade = new ui::Grid(pagina);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setDatasetModel(modelo);
    // ATIVO and SUPERVISOR get their SIM/NÃO delegate later, in showEvent.
    grade->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 70},
                       {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 70},
                       {QStringLiteral("LOGIN"), QStringLiteral("Nome"), 360},
                       {QStringLiteral("SUPERVISOR"), QStringLiteral("Supervisor"), 90}});
    cxNovo = new QPushButton(ui::buttonCaption(QStringLiteral("F2"), QStringLiteral("Novo")), pagina);
    cxNovo->setObjectName(QStringLiteral("cxNovo"));
    cxEditar = new QPushButton(ui::buttonCaption(QStringLiteral("F3"), QStringLiteral("Alterar")), pagina);
    cxEditar->setObjectName(QStringLiteral("cxEditar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cxNovo);
    botoes->addWidget(cxEditar);
    botoes->addStretch();
    col->addWidget(grade, 1);
    col->addLayout(botoes);
    connect(cxNovo, &QPushButton::clicked, this, [this] { ui::trata([this] { novo(); }); });
    connect(cxEditar, &QPushButton::clicked, this, [this] { ui::trata([this] { editar(); }); });
    return pagina;
}

// Two kinds of control live on this page: those bound to fields of m_fonte, and the passwords and
// copy box, which are tied to no field and reach the logic only through salvar.
QWidget *UsuariosForm::criaDados()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("Dados Usuários"));
    auto *col = new QVBoxLayout(pagina);
    auto *form = new QFormLayout;
    edtLogin = new ui::Edit(pagina);
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtLogin->setUpperCase(true);
    edtLogin->setMaxLength(50);
    edtSenha = senha(pagina, "edtSenha");
    edtConfirma = senha(pagina, "edtConfirma");
    btnExibe = new QPushButton(QStringLiteral("Exibir"), pagina);
    btnExibe->setObjectName(QStringLiteral("btnExibe"));
    auto *linhaSenha = new QHBoxLayout;
    linhaSenha->addWidget(edtConfirma, 1);
    linhaSenha->addWidget(btnExibe);
    chkAtivo = new ui::CheckBox(QStringLiteral("ATIVO"), pagina);
    chkSupervisor = new ui::CheckBox(QStringLiteral("SUPERVISOR"), pagina);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(chkAtivo);
    marcas->addWidget(chkSupervisor);
    marcas->addStretch();
    cbVendedor = new ui::LookupCombo(pagina);
    cbVendedor->setListSource(new ui::DatasetModel(*m_fonteVendedor, this), QStringLiteral("CODIGO"), QStringLiteral("NOME"));
    edtSenhaApp = new ui::Edit(pagina);
    edtSenhaApp->setObjectName(QStringLiteral("edtSenhaApp"));
    edtSenhaApp->setUpperCase(true);
    edtSenhaApp->setPasswordChar(u'*');
    form->addRow(QStringLiteral("Usuário"), edtLogin);
    form->addRow(QStringLiteral("Senha"), edtSenha);
    form->addRow(QStringLiteral("Confirmar Senha"), linhaSenha);
    // The empty label keeps the check boxes in the column of the edits.
    form->addRow(QString(), marcas);
    form->addRow(QStringLiteral("Vendedor Padrão"), cbVendedor);
    form->addRow(QStringLiteral("Senha App Força de Vendas"), edtSenhaApp);
    col->addLayout(form);

    chkCopiar = new QCheckBox(QStringLiteral("Copiar Permissões do Usuário"), pagina);
    grupoCopia = new QGroupBox(QStringLiteral("Selecione um dos usuários."), pagina);
    auto *colCopia = new QVBoxLayout(grupoCopia);
    gradeCopia = new ui::Grid(grupoCopia);
    gradeCopia->setDatasetModel(new ui::DatasetModel(*m_fonteCopia, this));
    gradeCopia->setColumns({{QStringLiteral("LOGIN"), QStringLiteral("Nome"), 300}});
    colCopia->addWidget(gradeCopia);
    col->addWidget(chkCopiar);
    col->addWidget(grupoCopia, 1);

    cxSalvar = new QPushButton(ui::buttonCaption(QStringLiteral("F10"), QStringLiteral("Salvar")), pagina);
    cxSalvar->setObjectName(QStringLiteral("cxSalvar"));
    cxSair = new QPushButton(ui::buttonCaption(QStringLiteral("ESC"), QStringLiteral("Sair")), pagina);
    cxSair->setObjectName(QStringLiteral("cxSair"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cxSalvar);
    botoes->addWidget(cxSair);
    col->addLayout(botoes);

    // The password edits are left out of the links on purpose of their handling: limpaSenhas can
    // empty them without touching the row.
    ui::bindField(*m_fonte, QStringLiteral("LOGIN"), edtLogin);
    ui::bindField(*m_fonte, QStringLiteral("ATIVO"), chkAtivo);
    ui::bindField(*m_fonte, QStringLiteral("SUPERVISOR"), chkSupervisor);
    ui::bindField(*m_fonte, QStringLiteral("FK_VENDEDOR"), cbVendedor);
    // toggled fires only when the state changes, so the grid's initial disabled state is set by
    // limpaSenhas and not by this connection.
    connect(chkCopiar, &QCheckBox::toggled, gradeCopia, &QWidget::setEnabled);
    connect(cxSalvar, &QPushButton::clicked, this, [this] { ui::trata([this] { salvar(); }); });
    connect(cxSair, &QPushButton::clicked, this, [this] { ui::trata([this] { sair(); }); });
    connect(btnExibe, &QPushButton::clicked, this, [this] { ui::trata([this] { exibe(); }); });
    return pagina;
}

// Carries state one way, from the logic to the controls. The actions change the logic first and
// then call this, so a new flag in the logic takes effect on screen only if it is applied here.
void UsuariosForm::mostra()
{
    // The logic fills fields of the row directly (a new user's defaults, a cancel): the bound
    // controls show them again.
    m_fonte->notifyRecordChanged();
    cxNovo->setVisible(m_logica.cxNovoVisivel);
    cxEditar->setVisible(m_logica.cxEditarVisivel);
    btnExibe->setVisible(m_logica.btnExibeVisivel);
    btnExibe->setText(m_logica.btnExibeCaption);
    chkAtivo->setEnabled(m_logica.chkAtivoHabilitado);
    chkSupervisor->setEnabled(m_logica.chkSupervisorHabilitado);
    // Any page other than Lista selects index 1, the data page.
    paginas->setCurrentIndex(m_logica.pagina == TFrmUsuarios::Pagina::Lista ? 0 : 1);
    // One flag rules both edits, so password and confirmation are shown or masked together;
    // edtSenhaApp stays masked.
    for (ui::Edit *e : {edtSenha, edtConfirma})
        e->setEchoMode(m_logica.senhasVisiveis ? QLineEdit::Normal : QLineEdit::Password);
}

// Puts the unbound controls back to empty, so that what was typed for one user is not carried to
// the next.
void UsuariosForm::limpaSenhas()
{
    for (ui::Edit *e : {edtSenha, edtConfirma, edtSenhaApp})
        e->clear();
    chkCopiar->setChecked(false);
    // Needed besides the line above: when the box is already unchecked, setChecked emits no signal
    // and the grid would stay enabled.
    gradeCopia->setEnabled(false);
}

// Runs at every showing, not only the first, so the steps here must bear repetition.
void UsuariosForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    ui::trata([this] { m_logica.FormShow(); });
    // The grid knows its columns once the users are open.
    for (const QString &campo : {QStringLiteral("ATIVO"), QStringLiteral("SUPERVISOR")}) {
        const int coluna = ui::colunaDaGrade(grade, campo);
        // A negative column means the field is not in the grid. The cast finds a delegate
        // installed by an earlier showing, so a second one is not created.
        if (coluna >= 0 && !dynamic_cast<SimNao *>(grade->itemDelegateForColumn(coluna)))
            grade->setItemDelegateForColumn(coluna, new SimNao(grade));
    }
    limpaSenhas();
    mostra();
    // FormShow may leave the window on either page; the login edit takes the focus only when its
    // page is the one shown.
    if (m_logica.pagina == TFrmUsuarios::Pagina::Dados)
        edtLogin->setFocus();
}

// The logic acts first, then the leftovers of the previous user are cleared, and mostra turns to
// the page the logic chose. The focus comes last, once the edit's page is current.
void UsuariosForm::novo()
{
    m_logica.cxNovoClick();
    limpaSenhas();
    mostra();
    edtLogin->setFocus();
}

void UsuariosForm::editar()
{
    m_logica.cxEditarClick();
    limpaSenhas();
    mostra();
    edtLogin->setFocus();
}

void UsuariosForm::salvar()
{
    // What is being typed reaches the fields before the checks read them.
    for (auto *link : findChildren<ui::FieldLink *>())
        link->updateRecord();
    // These controls have no field link, so their values are copied by hand; cxSalvarClick works
    // from the copies.
    m_logica.edtSenha = edtSenha->text();
    m_logica.edtConfirma = edtConfirma->text();
    m_logica.edtSenhaApp = edtSenhaApp->text();
    m_logica.chkCopiar = chkCopiar->isChecked();
    // After a refusal the typed passwords stay for correction, and the focus moves to the password
    // only when the logic points to it.
    if (m_logica.cxSalvarClick())
        limpaSenhas();
    else if (m_logica.focoNaSenha)
        edtSenha->setFocus();
    // Checked whether or not the save succeeded. When the program is ending, the return skips
    // refreshing the screen.
    if (m_logica.encerrado) {
        encerraPrograma();
        return;
    }
    mostra();
}

void UsuariosForm::encerraPrograma()
{
    // Set before endProgram, so that a close event arriving from it does not call FormClose a
    // second time.
    m_encerrou = true;
    ui::Form::endProgram();
}

// Leaving the data page normally keeps the window open: unless the logic answers Encerra, the
// passwords are cleared and the page it chose is shown.
void UsuariosForm::sair()
{
    if (m_logica.cxSairClick() == TFrmUsuarios::Resultado::Encerra) {
        encerraPrograma();
        return;
    }
    limpaSenhas();
    mostra();
}

// The logic flips its state and mostra applies it, both to the masking and to the button's
// caption.
void UsuariosForm::exibe()
{
    m_logica.btnExibeClick();
    mostra();
}

void UsuariosForm::closeEvent(QCloseEvent *event)
{
    ui::trata([this] {
        // The flag is tested first, so FormClose is not called once the program is already ending.
        if (!m_encerrou && m_logica.FormClose() == TFrmUsuarios::Resultado::Encerra) {
            m_encerrou = true;
            // exit only asks the event loop to stop and then returns, so the base class below
            // still handles the close.
            QCoreApplication::exit(0);
        }
    });
    ui::Form::closeEvent(event);
}

void UsuariosForm::executa(TDados &dados, ui::Telas &telas)
{
    // Declared before the form and so destroyed after it, since the form keeps a reference.
    TFrmUsuarios logica(dados);
    UsuariosForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace coreui
