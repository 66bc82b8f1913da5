// The registration-screen window: its slots guard, call one handler of the logic and show the result.
#include "registry/ui/CadastroForm.h"

#include "registry/Cadastro.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace registryui {

using registry::Cadastro;

// Builds a two-page window, a searchable list and a field editor, over one logic object that owns
// the state. The constructor creates the data source first, since the grid model and the field
// links are built on it, then both pages, and ends with sincroniza. From then on buttons, keys and
// typing call handlers of the logic through executaHandler, and sincroniza copies the logic's
// state back into the widgets. m_campos, m_controles and m_links run in parallel: index i is the
// same field in all three. m_sincronizando keeps the window's own updates from counting as typing.
CadastroForm::CadastroForm(Cadastro &logica, const QVector<CampoEditor> &campos, const Botoes &botoes, QWidget *parent)
    : ui::Form(parent), m_logica(logica), m_campos(campos)
{
    m_teclaImprimir = botoes.teclaImprimir;
    const registry::Definicao &def = logica.definicao();
    setObjectName(def.componente);
    setWindowTitle(def.caption);
    m_fonte = std::make_unique<ui::DataSource>(logica.lista());
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    PageControl1 = new QStackedWidget(this); // pages without tabs: only the handlers switch them
    // The order of these two calls fixes the page indexes, list 0 and editor 1. sincroniza hands
    // the logic's pagina straight to setCurrentIndex, so a page inserted before them would shift
    // what is shown.
    PageControl1->addWidget(montaLista(botoes));
    PageControl1->addWidget(montaEditor(campos, botoes));
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(PageControl1);
    resize(760, 520);
    sincroniza();
}

CadastroForm::~CadastroForm()
{
    // The list is a shared query: a row left half-typed when the window closes is not left in
    // edit for the next screen that uses it.
    db::Dataset &lista = m_logica.lista();
    // The cancel runs in the destructor body, while the data source and the other members still
    // exist. In any other state there is no pending row and the list is left alone.
    if (lista.state() == db::DatasetState::Edit || lista.state() == db::DatasetState::Insert)
        lista.cancel();
}

QWidget *CadastroForm::montaLista(const Botoes &botoes)
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("Lista"));
    GroupBox1 = new QGroupBox(m_logica.captionLocalizar, pagina);
    edtLoc = new ui::Edit(GroupBox1);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setUpperCase(true);
    edtLoc->setMaxLength(35);
    // The filter sees a key before the edit does, which lets teclaNaBusca turn arrows into row
    // moves and refuse characters before they show up in the text.
    edtLoc->installEventFilter(this);
    auto *busca = new QVBoxLayout(GroupBox1);
    busca->addWidget(edtLoc);
    if (!botoes.dica.isEmpty())
        busca->addWidget(new QLabel(botoes.dica, GroupBox1));
    // The box's text as it is now: the typed letter's own change arrives after its upper-cased one.
    connect(edtLoc, &ui::Edit::textChanged, this, [this] {
        // sincroniza also changes this text. Without the guard its setText would come back here
        // and start a new search from inside the refresh.
        if (!m_sincronizando)
            executaHandler([this] { m_logica.edtLocChange(edtLoc->text()); });
    });

    DBGrid1 = new ui::Grid(pagina);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(m_modelo);
    QVector<ui::GridColumn> colunas;
    for (const registry::ColunaLista &c : m_logica.definicao().colunas)
        colunas.append(ui::GridColumn(c.campo, c.titulo, c.largura, c.checkBox, true, c.formato));
    DBGrid1->setColumns(colunas);
    DBGrid1->setReadOnly(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: grey; selection-color: white; }"));
    // A title click only tells the logic which column was hit; the order the grid passes is
    // ignored. The mark on the title comes from the logic's idx, set in sincroniza.
    DBGrid1->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) {
        executaHandler([&] { m_logica.DBGrid1TitleClick(coluna); });
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { alterar(); });

    auto *linha = new QHBoxLayout;
    // Buttons appear from left to right in the order of the calls, because each call appends to
    // the row. The reference capture is fine since the helper is used only while this method runs.
    const auto botao = [&](const QString &texto, const char *nome, auto acao) {
        auto *b = new QPushButton(texto, pagina);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, acao);
        linha->addWidget(b);
        return b;
    };
    bbNovo = botao(botoes.novo, "bbNovo", [this] { novo(); });
    bbAlterar = botao(botoes.alterar, "bbAlterar", [this] { alterar(); });
    btnImp = botao(botoes.imprimir, "btnImp", [this] { executaHandler([this] { m_logica.btnImpClick(); }); });
    linha->addStretch();
    // An empty caption means a screen without this button: it is not created and btnSair is not
    // assigned here.
    if (!botoes.sair.isEmpty())
        btnSair = botao(botoes.sair, "btnSair", [this] { reject(); });

    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(linha);
    return pagina;
}

QWidget *CadastroForm::criaCampo(const CampoEditor &c, QWidget *pai)
{
    if (c.tipo == CampoEditor::Tipo::Check)
        return new ui::CheckBox(c.rotulo, pai);
    if (c.tipo == CampoEditor::Tipo::Cidade) {
        // Filling m_cidades also tells showEvent that the screen has a city field and must reopen
        // the city query.
        m_fonteCidades = std::make_unique<ui::DataSource>(m_logica.dados().qryCidade);
        m_cidades = new ui::DatasetModel(*m_fonteCidades, this);
        auto *combo = new ui::LookupCombo(pai);
        combo->setListSource(m_cidades, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        return combo;
    }
    if (c.tipo == CampoEditor::Tipo::Escolha) {
        auto *combo = new ui::ComboBox(pai);
        // The field stores the option's valor, while the user sees its texto.
        combo->setStores(ui::ComboBox::Stores::Data);
        for (const auto &[texto, valor] : c.opcoes)
            combo->addItem(texto, valor);
        return combo;
    }
    if (c.tipo == CampoEditor::Tipo::Consulta) {
        // Each lookup gets its own source, kept in m_fontesConsulta because the model only refers
        // to it. The pointer keeps the source at the same address when the container grows.
        // c.lista is dereferenced, so a Consulta field must come with a list.
        m_fontesConsulta.push_back(std::make_unique<ui::DataSource>(*c.lista));
        auto *combo = new ui::LookupCombo(pai);
        combo->setListSource(new ui::DatasetModel(*m_fontesConsulta.back(), combo), QStringLiteral("CODIGO"),
                             QStringLiteral("DESCRICAO"));
        return combo;
    }
    auto *edit = new ui::Edit(pai);
    // Only Texto fields are upper-cased; a number field ignores maiusculo. Below, a maximo of 0
    // sets no length limit and an empty mascara sets no mask.
    edit->setUpperCase(c.maiusculo && c.tipo == CampoEditor::Tipo::Texto);
    if (c.maximo > 0)
        edit->setMaxLength(c.maximo);
    if (!c.mascara.isEmpty())
        edit->setEditMask(c.mascara);
    if (c.tipo == CampoEditor::Tipo::Numero)
        edit->setAlignment(Qt::AlignRight);
    return edit;
}

QWidget *CadastroForm::montaEditor(const QVector<CampoEditor> &campos, const Botoes &botoes)
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("Cadastro"));
    auto *form = new QFormLayout;
    for (const CampoEditor &c : campos) {
        // One control and one link are appended per field, in the order of campos. Skipping a
        // field here would make campo and sincroniza pick the wrong control.
        QWidget *controle = criaCampo(c, pagina);
        controle->setObjectName(c.campo);
        ui::FieldLink *link = ui::bindField(*m_fonte, c.campo, controle);
        link->setReadOnly(c.somenteLeitura);
        m_controles.append(controle);
        m_links.append(link);
        // A check box already carries its caption, so its label cell stays empty.
        if (c.tipo == CampoEditor::Tipo::Check)
            form->addRow(QString(), controle);
        else
            form->addRow(c.rotulo, controle);
    }
    btnGravar = new QPushButton(botoes.gravar, pagina);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnCancelar = new QPushButton(botoes.cancelar, pagina);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(btnGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(btnGravar);
    linha->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(linha);
    return pagina;
}

void CadastroForm::selecaoEmNegrito()
{
    // Replaces the whole style set in montaLista, so it has to be called after construction to
    // have effect.
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: silver; selection-color: black; }"
                                          "QTableView::item:selected { font-weight: bold; }"));
}

QWidget *CadastroForm::campo(const QString &rotulo) const
{
    // Searches by caption, not by column name. With two equal captions the first one wins.
    for (int i = 0; i < m_campos.size(); ++i) {
        if (m_campos.at(i).rotulo == rotulo)
            return m_controles.at(i);
    }
    return nullptr;
}

void CadastroForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Qt sends a show event each time the window reappears, but the opening work belongs to the
    // first one. The flag is set before FormShow runs, so another show event during that handler
    // does not repeat it.
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (m_cidades) {
        db::Dataset &cidades = m_logica.dados().qryCidade;
        // Closing first makes open run the query again, so the combo lists the cities as they are
        // now.
        cidades.close();
        cidades.open();
    }
    executaHandler([this] { m_logica.FormShow(); });
}

void CadastroForm::sincroniza()
{
    m_sincronizando = true;
    const Cadastro &l = m_logica;
    PageControl1->setCurrentIndex(l.pagina);
    GroupBox1->setTitle(l.captionLocalizar);
    // Setting the text moves the cursor to the end, so it is set only when it differs; otherwise
    // typing in the middle of a search would lose its place.
    if (edtLoc->text() != l.edtLoc)
        edtLoc->setText(l.edtLoc);
    DBGrid1->proxy()->setSortMark(l.idx);
    bbNovo->setVisible(l.bbNovoVisivel);
    bbAlterar->setVisible(l.bbAlterarVisivel);
    btnImp->setEnabled(l.btnImpHabilitado);
    const bool inserindo = l.lista().state() == db::DatasetState::Insert;
    for (int i = 0; i < m_campos.size(); ++i) {
        const CampoEditor &c = m_campos.at(i);
        // A somenteNovo field can be typed in only while the row is being inserted: in Insert fixo
        // is false, in Edit or while browsing it is true. somenteLeitura locks it in every state.
        const bool fixo = c.somenteLeitura || (c.somenteNovo && !inserindo);
        m_links.at(i)->setReadOnly(fixo);
        // The cast gives null for controls that are not line edits, and for those the link alone
        // carries the lock.
        if (auto *edit = qobject_cast<QLineEdit *>(m_controles.at(i)))
            edit->setReadOnly(fixo);
        m_links.at(i)->showValue();
    }
    // Comes after the page switch, so the target is on the page being shown. An unknown name gives
    // null and the focus stays where it is.
    if (QWidget *alvo = controleDoFoco(l.foco))
        alvo->setFocus();
    m_sincronizando = false;
}

QWidget *CadastroForm::controleDoFoco(const QString &foco) const
{
    // The search box is tried first, then a field caption, and only then the "Nome" alias. A
    // screen with a field captioned "Nome" therefore gets that field, even if campoNome is another
    // column.
    if (foco == QLatin1String("edtLoc"))
        return edtLoc;
    if (QWidget *c = campo(foco))
        return c;
    // "Nome" is the name field of the screen, whatever its caption ("Descrição" on price tables).
    if (foco == QLatin1String("Nome")) {
        for (int i = 0; i < m_campos.size(); ++i)
            if (m_campos.at(i).campo == m_logica.definicao().campoNome)
                return m_controles.at(i);
    }
    return nullptr;
}

void CadastroForm::novo()
{
    executaHandler([this] { m_logica.bbNovoClick(); });
}

void CadastroForm::alterar()
{
    executaHandler([this] { m_logica.bbAlterarClick(); });
}

void CadastroForm::gravar()
{
    // The copying runs inside the handler too: if a field throws on its value, btnGravarClick is
    // not reached. F5 needs this step because, unlike a click on another control, it does not move
    // the focus out of the field.
    executaHandler([this] {
        // What is being typed reaches its field before the checks read it.
        for (ui::FieldLink *link : m_links)
            link->updateRecord();
        m_logica.btnGravarClick();
    });
}

void CadastroForm::cancelar()
{
    executaHandler([this] { m_logica.btnCancelarClick(); });
}

bool teclaNaBusca(Cadastro &logica, QKeyEvent *tecla)
{
    db::Dataset &lista = logica.lista();
    // Up and Down move the list's row while the focus stays in the search box. They are consumed
    // even when the list is closed. A true result means the edit must not get the key.
    if (tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down) {
        if (lista.active())
            tecla->key() == Qt::Key_Up ? lista.prior() : lista.next();
        return true;
    }
    // Keys with no text, such as Home, and control characters, such as Backspace, pass through to
    // the edit. Only a printable character is put to edtLocKeyPress, and it is swallowed when that
    // returns false.
    const QString texto = tecla->text();
    // The code column takes digits only.
    return !texto.isEmpty() && texto.at(0).isPrint() && !logica.edtLocKeyPress(texto.at(0));
}

QVector<ui::GridColumn> colunasDaLista(const registry::Definicao &definicao)
{
    QVector<ui::GridColumn> colunas;
    // Widths are multiplied by 10 here, so a largura of 8 becomes 80, while montaLista passes
    // largura unscaled along with the check box and format settings. The two column sets are not
    // interchangeable.
    for (const registry::ColunaLista &c : definicao.colunas)
        colunas.append(ui::GridColumn(c.campo, c.titulo, c.largura * 10));
    return colunas;
}

bool CadastroForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtLoc && event->type() == QEvent::KeyPress && teclaNaBusca(m_logica, static_cast<QKeyEvent *>(event)))
        return true;
    return ui::Form::eventFilter(watched, event);
}

bool CadastroForm::formKeyDown(QKeyEvent *event)
{
    const registry::Definicao &def = m_logica.definicao();
    // Dropping the keypad flag makes Delete on the numeric keypad count as the plain key.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        if (def.ctrlDel == registry::CtrlDel::Grade && m_logica.pagina == Cadastro::Lista)
            executaHandler([this] { m_logica.excluiPelaGrade(); });
        return true; // the grid never deletes a row by itself
    }
    // Any other combination with a modifier goes to the base class, so Shift+F2, for example, does
    // not start a new record.
    if (mods != Qt::NoModifier)
        return ui::Form::formKeyDown(event);
    // Tested before the switch, so on the list page a print key equal to one of the keys below
    // takes precedence.
    if (m_logica.pagina == Cadastro::Lista && key == m_teclaImprimir) {
        executaHandler([this] { m_logica.btnImpClick(); });
        return true;
    }
    // Each branch returns, so the list's keys further down, F2 and Delete among them, never act
    // while a record is being edited.
    if (m_logica.pagina == Cadastro::Editor) {
        if (key == Qt::Key_F5)
            gravar();
        else if (key == Qt::Key_Escape)
            cancelar();
        else
            return ui::Form::formKeyDown(event);
        return true;
    }
    switch (key) {
    case Qt::Key_F2:
        novo();
        return true;
    case Qt::Key_F3:
        alterar();
        return true;
    case Qt::Key_F6:
        edtLoc->setFocus();
        return true;
    case Qt::Key_Delete:
        // When the screen does not delete with this key, it is left to the base class instead of
        // being consumed.
        if (!def.excluiComDel)
            break;
        executaHandler([this] { m_logica.excluiRegistro(); });
        return true;
    case Qt::Key_Escape:
        // Escape is consumed even when it does not close the window, so the base class gets no
        // chance to act on it.
        if (def.escSaiDaLista)
            reject();
        return true;
    default:
        break;
    }
    return ui::Form::formKeyDown(event);
}

} // namespace registryui
