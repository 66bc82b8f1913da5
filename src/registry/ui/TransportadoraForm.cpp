// The carrier windows: each slot calls one handler of TfrmTransportadora or TfrmCadTransp and
// shows the result.
#include "registry/ui/TransportadoraForm.h"

#include "registry/Transportadora.h"
#include "registry/ui/Ficha.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace registryui {

using registry::TfrmCadTransp;
using registry::TfrmTransportadora;

namespace {
// Provides the carrier list and the carrier editor with its grid of drivers. The list asks
// TfrmTransportadora whether to open the editor, runs it modally and then calls aposEditor. In the
// editor a Ficha ties the controls to the dataset: grava moves typed values into it, a handler of
// TfrmCadTransp works on the dataset, and sincroniza shows the result with its mask and focus. The
// grava step therefore has to come before a handler, or that handler would miss the latest typing.
const QStringList kUFs{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                       "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

// The editor.

CadTranspForm::CadTranspForm(TfrmCadTransp &logica, core::TDados &dados, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCadTransp"));
    setWindowTitle(QStringLiteral("Cadastro de Transportadora / Motorista"));
    setEnterAsTab(true);
    // The three sources wrap datasets that belong to the logic and to dados, so both must outlive
    // this form.
    m_fonte = std::make_unique<ui::DataSource>(logica.transportadora());
    m_fonteMotoristas = std::make_unique<ui::DataSource>(logica.motoristas());
    m_fonteCidades = std::make_unique<ui::DataSource>(dados.qryCidade);
    m_ficha = std::make_unique<Ficha>(*m_fonte);
    // Handed over before the Cidade field is created below, which takes its list from this model.
    m_ficha->setCidades(new ui::DatasetModel(*m_fonteCidades, this));

    auto *campos = new QFormLayout;
    using T = Ficha::Tipo;
    Ficha &f = *m_ficha;
    f.campo(campos, QStringLiteral("CODIGO"), QStringLiteral("Código"), T::Numero)->setEnabled(false);
    // The cast relies on Ficha creating a ui::ComboBox for T::Combo; another type here needs
    // another cast.
    auto *tipo = static_cast<ui::ComboBox *>(f.campo(campos, QStringLiteral("PESSOA"), QStringLiteral("Pessoa"), T::Combo,
                                                      {QStringLiteral("FÍSICA"), QStringLiteral("JURÍDICA")}));
    connect(tipo, &ui::ComboBox::edited, this, [this] {
        // Stores the chosen person type first, so that DBComboBox1Exit finds the new value in the
        // dataset.
        m_ficha->grava();
        executaHandler([this] { m_logica.DBComboBox1Exit(); });
    });
    m_cnpj = static_cast<ui::Edit *>(f.campo(campos, QStringLiteral("CNPJ"), QStringLiteral("F2 | CPF/CNPJ")));
    btnBuscaCNPJ = new QPushButton(QStringLiteral("Pesquisar CNPJ"), this);
    btnBuscaCNPJ->setObjectName(QStringLiteral("btnBuscaCNPJ"));
    connect(btnBuscaCNPJ, &QPushButton::clicked, this, [this] {
        m_ficha->grava();
        executaHandler([this] { m_logica.btnBuscaCNPJClick(); });
    });
    campos->addRow(QString(), btnBuscaCNPJ);
    f.campo(campos, QStringLiteral("IE"), QStringLiteral("RG/IE"), T::Texto, {}, 20);
    f.campo(campos, QStringLiteral("NOME"), QStringLiteral("Proprietário"), T::Texto, {}, 50);
    auto *apelido = f.campo(campos, QStringLiteral("APELIDO"), QStringLiteral("Apelido"), T::Texto, {}, 40);
    // editingFinished comes on Enter or when the box loses the focus, not on each character, so
    // the handler sees the finished name.
    connect(static_cast<ui::Edit *>(apelido), &ui::Edit::editingFinished, this, [this] {
        m_ficha->grava();
        executaHandler([this] { m_logica.DBEdit22Exit(); });
    });
    // The caption is also the key under which controle finds this box: formKeyDown looks for the
    // same text, so changing it here alone would stop F2 from working on the postal code.
    f.campo(campos, QStringLiteral("CEP"), QStringLiteral("F2 | CEP"), T::Texto, {}, 8);
    BitBtn2 = new QPushButton(QStringLiteral("Pesquisar CEP"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        m_ficha->grava();
        // The postal code is read from the dataset and not from the box, which gives the typed
        // value because grava has just run.
        executaHandler([this] { m_logica.BitBtn2Click(m_logica.transportadora().fieldByName(QStringLiteral("CEP")).asString()); });
    });
    campos->addRow(QString(), BitBtn2);
    f.campo(campos, QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), T::Texto, {}, 50);
    f.campo(campos, QStringLiteral("NUMERO"), QStringLiteral("Número"), T::Texto, {}, 10);
    f.campo(campos, QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), T::Texto, {}, 35);
    // COD_CIDADE is shown twice, as a number and as a list. Both controls edit the same field, so
    // a city can be given either way.
    f.campo(campos, QStringLiteral("COD_CIDADE"), QStringLiteral("Cidade"), T::Numero);
    f.campo(campos, QStringLiteral("COD_CIDADE"), QStringLiteral("Cidade (lista)"), T::Cidade);
    // Offers the 27 two-letter codes of kUFs: 26 states and the federal district.
    f.campo(campos, QStringLiteral("UF"), QStringLiteral("UF"), T::Combo, kUFs);

    auto *grupo = new QGroupBox(QStringLiteral("Motoristas"), this);
    gridMotoristas = new ui::Grid(grupo);
    gridMotoristas->setObjectName(QStringLiteral("gridMotoristas"));
    auto *modelo = new ui::DatasetModel(*m_fonteMotoristas, this);
    // Typing in the grid needs both switches: the model has to accept edits and the grid, further
    // down, has to start them.
    modelo->setReadOnly(false);
    gridMotoristas->setDatasetModel(modelo);
    gridMotoristas->setColumns({ui::GridColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200),
                                ui::GridColumn(QStringLiteral("CPF"), QStringLiteral("CPF"), 120)});
    gridMotoristas->setReadOnly(false);
    btnNovoMotorista = new QPushButton(QStringLiteral("Novo Motorista"), grupo);
    btnNovoMotorista->setObjectName(QStringLiteral("btnNovoMotorista"));
    connect(btnNovoMotorista, &QPushButton::clicked, this, [this] {
        // Puts the carrier's typed values into the dataset before a driver is added to it.
        m_ficha->grava();
        executaHandler([this] {
            if (m_logica.novoMotorista()) {
                // The new driver is stored with its first typed cell.
                gridMotoristas->setFocus();
            }
        });
    });
    auto *layoutGrupo = new QVBoxLayout(grupo);
    layoutGrupo->addWidget(gridMotoristas, 1);
    layoutGrupo->addWidget(btnNovoMotorista, 0, Qt::AlignLeft);

    cxGravar = new QPushButton(QStringLiteral("F5 | Salvar"), this);
    cxGravar->setObjectName(QStringLiteral("cxGravar"));
    cxSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    cxSair->setObjectName(QStringLiteral("cxSair"));
    connect(cxGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cxSair, &QPushButton::clicked, this, [this] {
        // Marks that the logic has already been told of the exit, so reject does not call
        // cxSairClick again.
        m_saindo = true;
        m_logica.cxSairClick();
        done(QDialog::Rejected);
    });
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cxGravar);
    botoes->addWidget(cxSair);
    auto *corpo = new QHBoxLayout;
    corpo->addLayout(campos, 3);
    corpo->addWidget(grupo, 2);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(corpo, 1);
    raiz->addLayout(botoes);
    resize(900, 520);
}

CadTranspForm::~CadTranspForm() = default;

// The label text is the lookup key. Callers must expect null, as sincroniza does when it tests the
// result.
QWidget *CadTranspForm::controle(const QString &rotulo) const { return m_ficha->controle(rotulo); }

void CadTranspForm::gravaCampos() { m_ficha->grava(); }

void CadTranspForm::executa(core::TDados &dados, QWidget *dono)
{
    // Declared before the form, so the logic is still there when the form and its sources are
    // destroyed. cxSairClick may already have run inside the form and runs once more after it, so
    // it has to tolerate a second call, also after a save.
    TfrmCadTransp logica(dados);
    CadTranspForm form(logica, dados, dono);
    form.showModal();
    // However it closed, nothing is left half-edited on the shared dataset.
    logica.cxSairClick();
}

void CadTranspForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A window can get several show events, for example when it is restored after being minimized.
    // FormShow runs for the first one only, so later ones do not start the record over.
    if (m_mostrado)
        return;
    m_mostrado = true;
    executaHandler([this] { m_logica.FormShow(); });
}

void CadTranspForm::sincroniza()
{
    // The mask last applied is kept in the widget's own property, so setEditMask runs only when
    // the logic asks for another one. It comes before mostra, so the value is shown under the mask
    // that fits it.
    if (m_cnpj->property("mascara").toString() != m_logica.mascaraCnpj) {
        m_cnpj->setEditMask(m_logica.mascaraCnpj);
        m_cnpj->setProperty("mascara", m_logica.mascaraCnpj);
    }
    m_ficha->mostra();
    // foco names a control by its label; when no control has that label, the focus stays where it
    // is.
    if (QWidget *alvo = controle(m_logica.foco))
        alvo->setFocus();
}

void CadTranspForm::gravar()
{
    m_ficha->grava();
    // Only a true result from cxGravarClick closes the window. If the handler ends before
    // assigning, the editor stays open with the typed values.
    bool fecha = false;
    executaHandler([this, &fecha] { fecha = m_logica.cxGravarClick(); });
    if (fecha)
        done(QDialog::Accepted);
}

void CadTranspForm::reject()
{
    // Closing by the title bar also ends up here, without the exit button or Escape having run, so
    // the logic is told now.
    if (!m_saindo)
        m_logica.cxSairClick();
    ui::Form::reject();
}

bool CadTranspForm::formKeyDown(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ui::Form::formKeyDown(event);
    const int key = event->key();
    if (key == Qt::Key_F5) {
        gravar();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Escape asks first, unlike the exit button. After a "no" the key still counts as handled;
        // passed on, it could close the dialog anyway.
        if (ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair do cadastro de transportadoras?"))) {
            m_saindo = true;
            m_logica.cxSairClick();
            done(QDialog::Rejected);
        }
        return true;
    }
    if (key == Qt::Key_F2) {
        // F2 has two meanings, chosen by the focus: CNPJ search in the CPF/CNPJ box, address
        // search in the postal code box. Anywhere else it falls through to the base class.
        QWidget *foco = focusWidget();
        if (foco == m_cnpj) {
            m_ficha->grava();
            executaHandler([this] { m_logica.btnBuscaCNPJClick(); });
            return true;
        }
        if (foco == controle(QStringLiteral("F2 | CEP"))) {
            m_ficha->grava();
            executaHandler([this] { m_logica.BitBtn2Click(m_logica.transportadora().fieldByName(QStringLiteral("CEP")).asString()); });
            return true;
        }
    }
    return ui::Form::formKeyDown(event);
}

// The list.

TransportadoraForm::TransportadoraForm(core::TDados &dados, QWidget *parent)
    : ListaCadastroForm(parent), m_logica(std::make_unique<TfrmTransportadora>(dados)), m_dados(dados)
{
    setObjectName(QStringLiteral("frmTransportadora"));
    setWindowTitle(QStringLiteral("Transportadores"));
    setEnterAsTab(true);
    // Runs before the search box and the grid are built from the logic.
    m_logica->FormCreate();

    montaBusca(*m_logica, false);

    TabSet2 = criaAbas(TfrmTransportadora::situacoes(), QStringLiteral("TabSet2"),
                       [this](int i) { executaHandler([this, i] { m_logica->TabSet2Click(i); }); });
    montaGrade(*m_logica, [this] { editor(false); });

    auto *botoes = new QHBoxLayout;
    bbNovo = criaBotao(botoes, QStringLiteral("F2 | Novo"), QStringLiteral("bbNovo"), [this] { editor(true); });
    bbAlterar = criaBotao(botoes, QStringLiteral("F3 | Alterar"), QStringLiteral("bbAlterar"), [this] { editor(false); });
    btnImp = criaBotao(botoes, QStringLiteral("F4 | Imprimir"), QStringLiteral("btnImp"),
                       [this] { executaHandler([this] { m_logica->imprimir(); }); });
    btnAtualizar = criaBotao(botoes, QStringLiteral("F5 | Atualizar"), QStringLiteral("btnAtualizar"),
                             [this] { executaHandler([this] { m_logica->btnAtualizarClick(); }); });
    botoes->addStretch();
    // Only hides the embedded window, which executa brings back with the same logic.
    SpeedButton1 = criaBotao(botoes, QStringLiteral("Fechar"), QStringLiteral("SpeedButton1"), [this] { hide(); });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(GroupBox1);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(TabSet2, 0, Qt::AlignLeft);
    raiz->addLayout(botoes);
    resize(1000, 600);
}

TransportadoraForm::~TransportadoraForm() = default;

void TransportadoraForm::executa(core::TDados &dados, ui::Telas &telas)
{
    TransportadoraForm *tela = telas.embute<TransportadoraForm>([&dados](QWidget *host) { return new TransportadoraForm(dados, host); });
    // Searches again at each opening, so a window that was hidden shows current rows. Nothing
    // happens when embute returns no window.
    if (tela)
        tela->executaHandler([tela] { tela->m_logica->localiza(); });
}

void TransportadoraForm::mostraEstado()
{
    const TfrmTransportadora &l = *m_logica;
    mostraBuscaDoCadastro(l);
    TabSet2->setCurrentIndex(l.TabSet2);
    // Captions can change with the logic's state, so the columns are copied, given new titles and
    // set again as a whole; widths and formats carry over. titulo is asked by grid position, so
    // both must keep the same order.
    QVector<ui::GridColumn> colunas = DBGrid1->proxy()->columns();
    for (int c = 0; c < colunas.size(); ++c)
        colunas[c].title = l.titulo(c);
    DBGrid1->setColumns(colunas);
    bbNovo->setVisible(l.bbNovoVisivel);
    bbAlterar->setVisible(l.bbAlterarVisivel);
}

void TransportadoraForm::editor(bool novo)
{
    // False until the logic agrees, so a refused request opens nothing and skips aposEditor too.
    bool abrir = false;
    executaHandler([&] { abrir = novo ? m_logica->novo() : m_logica->bbAlterarClick(); });
    if (!abrir)
        return;
    QPushButton *botao = novo ? bbNovo : bbAlterar;
    // Blocks a second click while the editor is open; the line after the catch enables the button
    // again, also after a base::Error.
    botao->setEnabled(false);
    try {
        CadTranspForm::executa(m_dados, this);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    botao->setEnabled(true);
    // Follows every editor that was opened, whether it was saved, left or ended with an error.
    executaHandler([this] { m_logica->aposEditor(); });
}

bool TransportadoraForm::formKeyDown(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ListaCadastroForm::formKeyDown(event);
    switch (event->key()) {
    case Qt::Key_F2:
        editor(true);
        return true;
    case Qt::Key_F3:
        // F3 obeys the logic's bbAlterarVisivel through the button. With the button hidden the key
        // does nothing, yet it is still consumed and does not reach the base class.
        if (bbAlterar->isVisible())
            editor(false);
        return true;
    case Qt::Key_F4:
        executaHandler([this] { m_logica->imprimir(); });
        return true;
    case Qt::Key_F5:
        executaHandler([this] { m_logica->btnAtualizarClick(); });
        return true;
    case Qt::Key_F6:
        edtLoc->setFocus();
        return true;
    default:
        return ListaCadastroForm::formKeyDown(event);
    }
}

} // namespace registryui
