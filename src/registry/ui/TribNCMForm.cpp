// The NCM tax-rule windows: each box's enter and leave checks call the editor's logic; the list
// searches with its filters and opens the editor; the pickers show their list and hand back the
// current row's code.
#include "registry/ui/TribNCMForm.h"

#include "registry/TribNCM.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace registryui {

using registry::CaixaCodigo;
using registry::ConsultaCodigo;
using registry::RegraNCM;
using registry::Seletor;

namespace {

// Runs a handler and turns a base::Error into an error dialog and a false result; exceptions of
// other types pass through. Most callers ignore the result and preset a local instead (ok = false,
// an empty optional, an empty string), which keeps that value when the handler throws.
bool protege(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return false;
    }
}

// The form lives only for this call, but the logic object belongs to the caller, so its code can
// still be read afterwards. The result is true however the dialog closed; the choice itself is
// judged later, in codigoEscolhido.
bool abrePadrao(ConsultaCodigo &logica, QWidget *dono)
{
    ConsultaCodigoForm f(logica, dono);
    f.showModal();
    return true;
}

// The code a picker hands back, empty when none was taken; the NCM picker refuses the zero code
// and an empty choice with their messages.
QString codigoEscolhido(ConsultaCodigo &c)
{
    const QString codigo = c.codigo();
    if (c.tipo == Seletor::NCM && codigo == QLatin1String("00000000")) {
        ui::dialogs().information(QStringLiteral("NCM Invalido"));
        return {};
    }
    if (c.tipo == Seletor::NCM && codigo.isEmpty()) {
        ui::dialogs().information(QStringLiteral("NCM Não informado!"));
        return {};
    }
    // A lone "0" counts as no choice and is dropped without a message, while a code such as "5102"
    // goes back unchanged. Callers test for empty and then leave their box as it was.
    return codigo == QLatin1String("0") ? QString() : codigo;
}

} // namespace

// The pickers.

ConsultaCodigoForm::ConsultaCodigoForm(ConsultaCodigo &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmConsultaCodigo"));
    setWindowTitle(logica.caption());
    // Must exist before the grid's model is built below, because the model is given a reference to
    // it.
    m_fonte = std::make_unique<ui::DataSource>(logica.qry);
    auto *raiz = new QVBoxLayout(this);
    // The search box is made only when the logic supplies a title for it. Code that touches edtLoc
    // outside this block has to allow for pickers without one, as escolhe does.
    if (!logica.tituloBusca().isEmpty()) {
        auto *caixa = new QGroupBox(logica.tituloBusca(), this);
        edtLoc = new QLineEdit(caixa);
        edtLoc->setObjectName(QStringLiteral("edtLoc"));
        edtLoc->setMaxLength(35);
        edtLoc->installEventFilter(this);
        (new QVBoxLayout(caixa))->addWidget(edtLoc);
        raiz->addWidget(caixa);
        // textEdited fires for the user's typing but not for setText, so rewriting the text in
        // capitals does not call this handler again. The logic gets one call per edit, with the
        // capitals already applied.
        connect(edtLoc, &QLineEdit::textEdited, this, [this](const QString &t) {
            const QString maiusculas = t.toUpper();
            if (maiusculas != t)
                edtLoc->setText(maiusculas);
            protege([&] { m_logica.edtLocChange(maiusculas); });
        });
    }
    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(new ui::DatasetModel(*m_fonte, this));
    DBGrid1->setReadOnly(true);
    // The filter sees Enter before the grid does, so the key can pick the row instead of going
    // through the grid's own key handling.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { escolhe(); });
    raiz->addWidget(DBGrid1, 1);
    resize(640, 460);
}

ConsultaCodigoForm::~ConsultaCodigoForm() = default;

// Qt sends a show event each time a window is shown again, so the flag limits FormShow to the
// first one. It is set before the call, which means a FormShow that fails with an error is not
// repeated either.
void ConsultaCodigoForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    protege([this] { m_logica.FormShow(); });
}

// Reached by a double click or Enter in the grid. The dialog closes as accepted only if the logic
// takes the current row; otherwise it stays open and the focus goes to the search box, if this
// picker has one.
void ConsultaCodigoForm::escolhe()
{
    if (m_logica.escolhe())
        accept();
    else if (edtLoc)
        edtLoc->setFocus();
}

// Returning true swallows the key. Enter in the search box moves to the grid and Enter in the grid
// picks the row, so a keyboard search ends with Enter pressed twice.
bool ConsultaCodigoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (watched == DBGrid1 && enter) {
            escolhe();
            return true;
        }
        if (watched == edtLoc) {
            if (enter) {
                DBGrid1->setFocus();
                return true;
            }
            // The CFOP search takes digits only.
            const QString t = tecla->text();
            // Only printable characters are tested: arrows carry no text and Backspace carries a
            // control character, so both still reach the box.
            if (m_logica.tipo == Seletor::CFOP && !t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
                return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// The editor.

CadTribNcmForm::CadTribNcmForm(registry::TfrmCadTribNcm &logica, core::TDados &dados, QWidget *parent)
    : ui::Form(parent), m_logica(logica), m_dados(dados)
{
    setObjectName(QStringLiteral("frmCadTribNcm"));
    setWindowTitle(QStringLiteral("Cadastro Tributação Por NCM - Descontinuado"));
    setEnterAsTab(true);
    // seletor opens its pickers through this callable and not through abrePadrao directly, so a
    // replacement must also return whether the caller should go on to read the code.
    abreSeletor = [this](ConsultaCodigo &c) { return abrePadrao(c, this); };

    auto *topo = new QFormLayout;
    // The labels are also the keys under which caixa finds the boxes, so the text here must match
    // every later lookup exactly. The order matters too, since Qt's default tab order follows the
    // order in which widgets are created.
    for (const char *r : {"NCM", "Origem", "Destino", "CFOP", "CST ICMS", "CSOSN"})
        novaCaixa(topo, QString::fromUtf8(r));
    chkVendaPdv = new QCheckBox(QStringLiteral("Utilizar como venda no PDV"), this);
    chkVendaPdv->setEnabled(false);
    topo->addRow(QString(), chkVendaPdv);

    paginas = new QTabWidget(this);
    auto *icms = new QWidget(paginas);
    auto *fIcms = new QFormLayout(icms);
    // "% Aliquota " ends in a blank that belongs to its key; a lookup without the blank finds
    // nothing.
    for (const char *r : {"% Aliquota ", "% Redução", "% Aliquota Reduzida", "% fundo de combate a pobreza", "% ICMS DIFERENCIADO"})
        novaCaixa(fIcms, QString::fromUtf8(r));
    chkMonofasico = new QCheckBox(QStringLiteral("Produto Monofasico"), icms);
    fIcms->addRow(QString(), chkMonofasico);
    for (const char *r : {"% MVA NORMAL", "% MVA SIMPLES"})
        novaCaixa(fIcms, QString::fromUtf8(r));
    auto *pis = new QWidget(paginas);
    auto *fPis = new QFormLayout(pis);
    for (const char *r : {"CST Entrada", "CST Saída", "% PIS", "% COFINS"})
        novaCaixa(fPis, QString::fromUtf8(r));
    auto *ipi = new QWidget(paginas);
    auto *fIpi = new QFormLayout(ipi);
    for (const char *r : {"CST IPI", "% IPI", "ANP", "GLP", "GNN", "GNI"})
        novaCaixa(fIpi, QString::fromUtf8(r));
    // The tab order is fixed by other code: gravar picks page 0 or 1 by number, and ultimaDaPagina
    // and primeiraDaPagina list their boxes in this same order.
    paginas->addTab(icms, QStringLiteral("ICMS"));
    paginas->addTab(pis, QStringLiteral("PIS/COFINS"));
    paginas->addTab(ipi, QStringLiteral("IPI"));
    // Both reduction boxes start disabled; sincroniza opens them when the logic's
    // reducaoHabilitada says so.
    caixa(QStringLiteral("% Redução"))->setEnabled(false);
    caixa(QStringLiteral("% Aliquota Reduzida"))->setEnabled(false);
    // Typing a reduced rate recalculates the reduction from the full rate; sai does the opposite
    // when the reduction box is left. An empty result leaves the other box alone, and since
    // setText does not raise textEdited, the two boxes cannot set each other off in a loop.
    connect(caixa(QStringLiteral("% Aliquota Reduzida")), &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString r = registry::reducaoPorAliquota(caixa(QStringLiteral("% Aliquota "))->text(), t);
        if (!r.isEmpty())
            caixa(QStringLiteral("% Redução"))->setText(r);
    });

    btnGravar = new QPushButton(QStringLiteral("F5  | Gravar"), this);
    btnSair = new QPushButton(QStringLiteral("Esc | Sair"), this);
    connect(btnGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(topo);
    raiz->addWidget(paginas, 1);
    raiz->addLayout(botoes);
    resize(620, 640);
}

// Creates a box, adds it to the layout and registers it under its label. The event filter
// installed here is what brings focus changes and keys to entra, sai and seletor; a box made any
// other way would get none of those checks.
QLineEdit *CadTribNcmForm::novaCaixa(QFormLayout *layout, const QString &rotulo)
{
    // The page layouts were built on their page widget, which becomes the parent. The top layout
    // is not yet attached to a widget at this point, so its boxes fall back to the form.
    auto *e = new QLineEdit(layout->parentWidget() ? layout->parentWidget() : this);
    // Only the object name is trimmed; the map key below keeps the label as given, with any
    // trailing blank.
    e->setObjectName(rotulo.trimmed());
    e->installEventFilter(this);
    layout->addRow(rotulo, e);
    m_caixas.insert(rotulo, e);
    return e;
}

// Gives null for an unknown label. Callers with fixed labels use the result directly, so renaming
// a label means changing each of its lookups as well.
QLineEdit *CadTribNcmForm::caixa(const QString &rotulo) const { return m_caixas.value(rotulo); }

// Gathers the form into one rule for saving and for the stored-rule lookup in entra. Typed values
// are trimmed but otherwise stay text, with no conversion to numbers here.
RegraNCM CadTribNcmForm::regra() const
{
    const auto t = [this](const char *r) { return caixa(QString::fromUtf8(r))->text().trimmed(); };
    RegraNCM r;
    r.ncm = t("NCM");
    r.origem = t("Origem");
    r.destino = t("Destino");
    r.cfop = t("CFOP");
    // The five tax codes come from the logic and not from their boxes, because after the leave
    // check a box shows the description along with the code.
    r.cstIcms = m_logica.cstICMSCodigo;
    r.csosn = m_logica.csosnCodigo;
    r.aliqIcms = t("% Aliquota ");
    r.reducao = t("% Redução");
    r.aliqReduzida = t("% Aliquota Reduzida");
    r.fcp = t("% fundo de combate a pobreza");
    r.icmsDiferido = t("% ICMS DIFERENCIADO");
    r.monofasica = chkMonofasico->isChecked();
    r.mvaNormal = t("% MVA NORMAL");
    r.mvaSimples = t("% MVA SIMPLES");
    r.cste = m_logica.csteCodigo;
    r.csts = m_logica.cstsCodigo;
    r.aliqPis = t("% PIS");
    r.aliqCof = t("% COFINS");
    r.cstIpi = m_logica.cstIPICodigo;
    r.aliqIpi = t("% IPI");
    r.anp = t("ANP");
    r.glp = t("GLP");
    r.gnn = t("GNN");
    r.gni = t("GNI");
    r.vendaPdv = chkVendaPdv->isChecked();
    return r;
}

// Writes a stored rule into the form. NCM, Origem, Destino and CFOP are left alone: they are the
// key the rule was looked up by and are already in their boxes.
void CadTribNcmForm::mostra(const RegraNCM &r)
{
    // While this is set, eventFilter ignores the boxes, so a focus change during the fill does not
    // start the enter and leave checks on a half-filled form.
    m_preenchendo = true;
    const auto poe = [this](const char *rotulo, const QString &v) { caixa(QString::fromUtf8(rotulo))->setText(v); };
    poe("% Aliquota ", r.aliqIcms);
    poe("% Redução", r.reducao);
    poe("% Aliquota Reduzida", r.aliqReduzida);
    poe("% fundo de combate a pobreza", r.fcp);
    poe("% ICMS DIFERENCIADO", r.icmsDiferido);
    poe("% MVA NORMAL", r.mvaNormal);
    poe("% MVA SIMPLES", r.mvaSimples);
    poe("% PIS", r.aliqPis);
    poe("% COFINS", r.aliqCof);
    poe("% IPI", r.aliqIpi);
    poe("ANP", r.anp);
    poe("GLP", r.glp);
    poe("GNN", r.gnn);
    poe("GNI", r.gni);
    chkMonofasico->setChecked(r.monofasica);
    chkVendaPdv->setChecked(r.vendaPdv);
    // The codes go through their boxes' leave checks, which show code and description.
    const std::pair<const char *, std::pair<CaixaCodigo, QString>> codigos[] = {
        {"CST ICMS", {CaixaCodigo::CstIcms, r.cstIcms}}, {"CSOSN", {CaixaCodigo::Csosn, r.csosn}},
        {"CST Entrada", {CaixaCodigo::PisCofinsEntrada, r.cste}}, {"CST Saída", {CaixaCodigo::PisCofinsSaida, r.csts}},
        {"CST IPI", {CaixaCodigo::Ipi, r.cstIpi}}};
    for (const auto &[rotulo, codigo] : codigos) {
        // An empty code is skipped, so its box keeps whatever text it had.
        if (!codigo.second.isEmpty())
            caixa(QString::fromUtf8(rotulo))->setText(m_logica.saiCodigo(codigo.first, codigo.second));
    }
    m_preenchendo = false;
    // Runs after the check boxes are set: a PDV mark taken from the rule is removed again here if
    // the logic does not allow it.
    sincroniza();
}

// Copies the logic's enable flags to the controls. It has to run after each logic call that may
// change them, as entra, sai, mostra and executa do.
void CadTribNcmForm::sincroniza()
{
    caixa(QStringLiteral("% Redução"))->setEnabled(m_logica.reducaoHabilitada);
    caixa(QStringLiteral("% Aliquota Reduzida"))->setEnabled(m_logica.reducaoHabilitada);
    chkVendaPdv->setEnabled(m_logica.vendaPdvHabilitado);
    // A disabled box is also unchecked, so regra cannot report a PDV mark the user is unable to
    // remove.
    if (!m_logica.vendaPdvHabilitado)
        chkVendaPdv->setChecked(false);
}

// Runs when a box gains focus and checks what should have been filled in before it. Entering
// Origem verifies the NCM, and a refused one sends the focus back; entering CST ICMS looks for a
// stored rule.
void CadTribNcmForm::entra(QLineEdit *c)
{
    const QString rotulo = m_caixas.key(c);
    if (rotulo == QLatin1String("Origem") && !caixa(QStringLiteral("NCM"))->text().trimmed().isEmpty()) {
        if (!m_logica.confereNCM(caixa(QStringLiteral("NCM"))->text()))
            caixa(QStringLiteral("NCM"))->setFocus();
    } else if (rotulo == QLatin1String("CST ICMS")) {
        // Passed along so the logic knows whether the box was still empty on entry; executa passes
        // true for the same purpose.
        const bool vazia = c->text().trimmed().isEmpty();
        std::optional<RegraNCM> achada;
        protege([&] { achada = m_logica.entraCstIcms(regra(), vazia); });
        // A rule that was found replaces what the rate and code boxes held.
        if (achada)
            mostra(*achada);
        sincroniza();
    } else if (rotulo == QLatin1String("CSOSN") && caixa(QStringLiteral("CST ICMS"))->text().trimmed().isEmpty()) {
        // This and the next case only inform: the focus stays in the box just entered, and typing
        // there is not blocked.
        ui::dialogs().information(QStringLiteral("INFORME CST DE ICMS"));
    } else if (rotulo == QLatin1String("CST Saída") && caixa(QStringLiteral("CST Entrada"))->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informe CST DE PIS/COFINS de ENTRADA!"));
    }
}

// Runs when a box loses focus, and also from seletor after a pick. Code boxes are rewritten with
// the text the logic returns; the reduction box updates the reduced rate.
void CadTribNcmForm::sai(QLineEdit *c)
{
    const QString rotulo = m_caixas.key(c);
    static const QMap<QString, CaixaCodigo> codigos{{QStringLiteral("CST ICMS"), CaixaCodigo::CstIcms},
                                                    {QStringLiteral("CSOSN"), CaixaCodigo::Csosn},
                                                    {QStringLiteral("CST Entrada"), CaixaCodigo::PisCofinsEntrada},
                                                    {QStringLiteral("CST Saída"), CaixaCodigo::PisCofinsSaida},
                                                    {QStringLiteral("CST IPI"), CaixaCodigo::Ipi}};
    if (codigos.contains(rotulo) && !c->text().trimmed().isEmpty()) {
        QString texto;
        // If the check throws, texto is still empty after the message, so the box is cleared and
        // the refused code does not stay on show.
        protege([&] { texto = m_logica.saiCodigo(codigos.value(rotulo), c->text()); });
        c->setText(texto);
        sincroniza();
    } else if (rotulo == QLatin1String("% Redução")) {
        // Counterpart of the textEdited handler in the constructor; an empty result leaves the
        // reduced rate as it is.
        const QString r = registry::aliquotaPorReducao(caixa(QStringLiteral("% Aliquota "))->text(), c->text());
        if (!r.isEmpty())
            caixa(QStringLiteral("% Aliquota Reduzida"))->setText(r);
    }
}

// Opens the picker that belongs to a box and puts the chosen code into it. Labels missing from the
// table have no picker and return at once.
void CadTribNcmForm::seletor(const QString &rotulo)
{
    static const QMap<QString, Seletor> tipos{{QStringLiteral("NCM"), Seletor::NCM},         {QStringLiteral("Origem"), Seletor::Estado},
                                              {QStringLiteral("Destino"), Seletor::Estado},  {QStringLiteral("CFOP"), Seletor::CFOP},
                                              {QStringLiteral("CST ICMS"), Seletor::CstIcms}, {QStringLiteral("CSOSN"), Seletor::CstIcms},
                                              {QStringLiteral("CST Entrada"), Seletor::PisCofins}, {QStringLiteral("CST Saída"), Seletor::PisCofins},
                                              {QStringLiteral("CST IPI"), Seletor::IPI}};
    if (!tipos.contains(rotulo))
        return;
    ConsultaCodigo c(m_dados, tipos.value(rotulo));
    c.filtro1 = m_logica.cfopEouS;
    c.filtro2 = m_logica.cfopEstInt;
    // CST ICMS and CSOSN share one picker type and are told apart by this value: F4 in the CSOSN
    // box opens Seletor::CstIcms with "CSOSN".
    c.CSOSNorCST = rotulo == QLatin1String("CST ICMS") ? QStringLiteral("CST") : QStringLiteral("CSOSN");
    c.tipoES = rotulo == QLatin1String("CST Entrada") ? QStringLiteral("E") : QStringLiteral("S");
    // For IPI the direction comes from the current CFOP row when that query is open and has rows;
    // otherwise the "S" set above stands.
    if (rotulo == QLatin1String("CST IPI") && m_dados.qryCFOP.active() && !m_dados.qryCFOP.isEmpty())
        c.tipoES = m_dados.qryCFOP.fieldByName(QStringLiteral("TIPO")).asString();
    if (!abreSeletor(c))
        return;
    const QString codigo = codigoEscolhido(c);
    if (codigo.isEmpty())
        return;
    QLineEdit *e = caixa(rotulo);
    e->setText(codigo);
    // setText raises no focus event, so the leave check is called by hand to treat a picked code
    // like a typed one.
    sai(e);
}

// Closes the dialog only when the logic reports the rule as saved. On a refusal or an error the
// form stays open with its contents, and the logic's pagina and foco tell where to put the user.
bool CadTribNcmForm::gravar()
{
    bool ok = false;
    protege([&] { ok = m_logica.grava(regra()); });
    if (ok) {
        accept();
        return true;
    }
    // Any page name other than "PIS/COFINS" turns to the first tab. The page is turned before the
    // focus is set so that a box on it is already visible.
    paginas->setCurrentIndex(m_logica.pagina == QLatin1String("PIS/COFINS") ? 1 : 0);
    // foco has to be one of the box labels; anything else gives null and the focus stays where it
    // is.
    if (QLineEdit *c = caixa(m_logica.foco))
        c->setFocus();
    return false;
}

bool CadTribNcmForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(watched);
    // key gives an empty label for a line edit that is not registered, so those go straight to the
    // base class.
    if (e && m_caixas.key(e).size() && !m_preenchendo) {
        if (event->type() == QEvent::FocusIn)
            entra(e);
        else if (event->type() == QEvent::FocusOut)
            sai(e);
        else if (event->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(event);
            const QString rotulo = m_caixas.key(e);
            // F4 is consumed even in a box without a picker, where seletor simply returns.
            if (tecla->key() == Qt::Key_F4) {
                seletor(rotulo);
                return true;
            }
            const QString t = tecla->text();
            if (!t.isEmpty() && t.at(0).isPrint()) {
                const QChar ch = t.at(0);
                // Boxes counted as numeric take digits and the decimal comma, so "1,65" can be
                // typed in "% PIS" while "1.65" loses its point. "% IPI" is exempted below, and
                // ANP accepts any character.
                const bool numerico = rotulo.startsWith(QLatin1Char('%')) || rotulo == QLatin1String("GLP") ||
                                      rotulo == QLatin1String("GNN") || rotulo == QLatin1String("GNI");
                if ((rotulo == QLatin1String("NCM") || rotulo == QLatin1String("CFOP")) && !ch.isDigit())
                    return true;
                if (numerico && rotulo != QLatin1String("% IPI") && !ch.isDigit() && ch != QLatin1Char(','))
                    return true;
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// These names must follow the last box each constructor loop creates for its page. An index
// outside the list gives an empty label, for which caixa returns null.
QString CadTribNcmForm::ultimaDaPagina(int pagina)
{
    static const QStringList ultimas{QStringLiteral("% MVA SIMPLES"), QStringLiteral("% COFINS"), QStringLiteral("GNI")};
    return ultimas.value(pagina);
}

// Pairs with ultimaDaPagina and must likewise match the first box created on each page.
QString CadTribNcmForm::primeiraDaPagina(int pagina)
{
    static const QStringList primeiras{QStringLiteral("% Aliquota "), QStringLiteral("CST Entrada"), QStringLiteral("CST IPI")};
    return primeiras.value(pagina);
}

bool CadTribNcmForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is masked out so that Enter on the numeric keypad counts as unmodified;
    // combinations with Shift, Ctrl or Alt go to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const int tecla = event->key();
        // Leaving the last box of a page goes on to the next page's first box.
        const int pagina = paginas->currentIndex();
        // With the focus in "% MVA SIMPLES" on page 0, Enter turns to page 1 and lands in "CST
        // Entrada". On the last page the test fails and the key gets its usual handling.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab) && pagina + 1 < paginas->count() &&
            QApplication::focusWidget() == caixa(ultimaDaPagina(pagina))) {
            paginas->setCurrentIndex(pagina + 1);
            caixa(primeiraDaPagina(pagina + 1))->setFocus();
            return true;
        }
        if (event->key() == Qt::Key_F5) {
            gravar();
            return true;
        }
        if (event->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return ui::Form::formKeyDown(event);
}

// Opens the editor blank when chave is null, or on the rule with that key. The logic is declared
// before the form, which refers to it, so it is destroyed after it.
void CadTribNcmForm::executa(core::TDados &dados, const RegraNCM *chave, QWidget *dono)
{
    registry::TfrmCadTribNcm logica(dados);
    CadTribNcmForm form(logica, dados, dono);
    if (chave) {
        form.caixa(QStringLiteral("NCM"))->setText(chave->ncm);
        form.caixa(QStringLiteral("Origem"))->setText(chave->origem);
        form.caixa(QStringLiteral("Destino"))->setText(chave->destino);
        form.caixa(QStringLiteral("CFOP"))->setText(chave->cfop);
        // Filling the boxes before the window is shown raises no focus events, so the check and
        // lookup that entra would do are made here. If the NCM is refused, the editor opens with
        // just the four key boxes filled.
        if (logica.confereNCM(chave->ncm)) {
            // The still empty ICMS code box is entered, which offers the stored rule.
            std::optional<RegraNCM> achada;
            protege([&] { achada = logica.entraCstIcms(*chave, true); });
            if (achada)
                form.mostra(*achada);
            form.sincroniza();
        }
    }
    form.showModal();
}

// The list.

BuscaTribNCMForm::BuscaTribNCMForm(core::TDados &dados, QWidget *parent)
    : ui::Form(parent), m_logica(std::make_unique<registry::TfrmBuscaTribNCM>(dados)), m_dados(dados)
{
    setObjectName(QStringLiteral("frmBuscaTribNCM"));
    setWindowTitle(QStringLiteral("Tributação Por NCM - Descontinuado"));
    m_fonteTrib = std::make_unique<ui::DataSource>(m_logica->qryTribNCM);
    m_fonteProdutos = std::make_unique<ui::DataSource>(m_logica->qryProdutos);

    auto *filtros = new QHBoxLayout;
    // The label doubles as the object name. Unlike the editor's boxes, these have no event filter,
    // so F4 is handled in formKeyDown.
    const auto filtro = [&](const QString &rotulo) {
        filtros->addWidget(new QLabel(rotulo, this));
        auto *e = new QLineEdit(this);
        e->setObjectName(rotulo);
        filtros->addWidget(e);
        return e;
    };
    edtNCM = filtro(QStringLiteral("NCM"));
    edtOrigem = filtro(QStringLiteral("Origem"));
    edtDestino = filtro(QStringLiteral("Destino"));
    edtCFOP = filtro(QStringLiteral("CFOP"));
    chkVendaPdv = new QCheckBox(QStringLiteral("Venda PDV"), this);
    filtros->addWidget(chkVendaPdv);
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    filtros->addWidget(btnPesquisar);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { pesquisar(); });
    // editingFinished comes on Enter or when the box loses focus. A CFOP accepted for the two
    // states moves on to the search button; an empty one is not checked, since the filter may be
    // left blank.
    connect(edtCFOP, &QLineEdit::editingFinished, this, [this] {
        if (!edtCFOP->text().trimmed().isEmpty() &&
            m_logica->confereCFOP(edtOrigem->text().trimmed().toUpper(), edtDestino->text().trimmed().toUpper(), edtCFOP->text()))
            btnPesquisar->setFocus();
    });

    paginas = new QTabWidget(this);
    gridTrib = new ui::Grid(paginas);
    gridTrib->setObjectName(QStringLiteral("gridTrib"));
    gridTrib->setDatasetModel(new ui::DatasetModel(*m_fonteTrib, this));
    // Each entry gives the dataset field, the title shown and the width. editor reads the first
    // four fields to build the key of the rule to open.
    gridTrib->setColumns({{QStringLiteral("NCM"), QStringLiteral("NCM"), 80},
                          {QStringLiteral("ORIGEM"), QStringLiteral("ORIGEM"), 60},
                          {QStringLiteral("DESTINO"), QStringLiteral("DESTINO"), 60},
                          {QStringLiteral("CFOP"), QStringLiteral("CFOP"), 50},
                          {QStringLiteral("CSOSN"), QStringLiteral("CSOSN"), 50},
                          {QStringLiteral("CSTICMS"), QStringLiteral("CST.ICMS"), 60},
                          {QStringLiteral("ALIQ_ICMS"), QStringLiteral("ALIQ.ICMS"), 80},
                          {QStringLiteral("CSTE"), QStringLiteral("PIS/COFINS ENTRADA"), 150},
                          {QStringLiteral("CSTS"), QStringLiteral("PIS/COFINS SAIDA"), 130},
                          {QStringLiteral("ALIQ_PIS"), QStringLiteral("ALIQ.PIS"), 60},
                          {QStringLiteral("ALIQ_COF"), QStringLiteral("ALIQ.COFINS"), 90},
                          {QStringLiteral("CSTIPI"), QStringLiteral("CST.IPI"), 50},
                          {QStringLiteral("ALIQ_IPI"), QStringLiteral("ALIQ.IPI"), 60}});
    connect(gridTrib, &QAbstractItemView::doubleClicked, this, [this] { editor(false); });
    gridProdutos = new ui::Grid(paginas);
    gridProdutos->setObjectName(QStringLiteral("gridProdutos"));
    gridProdutos->setDatasetModel(new ui::DatasetModel(*m_fonteProdutos, this));
    gridProdutos->setColumns({{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA"), 70},
                              {QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 70},
                              {QStringLiteral("CODBARRA"), QStringLiteral("COD.BARRAS"), 130},
                              {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO"), 400}});
    paginas->addTab(gridTrib, QStringLiteral("Tributações"));
    paginas->addTab(gridProdutos, QStringLiteral("Produtos Com NCM"));
    // The products are asked for only on turning to the second tab, and again on each return to
    // it, so opening the window does not wait for them.
    connect(paginas, &QTabWidget::currentChanged, this, [this](int p) {
        if (p == 1)
            protege([this] { m_logica->abreProdutos(); });
    });

    auto *botoes = new QHBoxLayout;
    btnAlterar = new QPushButton(QStringLiteral("F3 | Alterar"), this);
    btnNovo = new QPushButton(QStringLiteral("F2 | Novo"), this);
    btnImprimir = new QPushButton(QStringLiteral("F4 | Imprimir"), this);
    btnAtualizar = new QPushButton(QStringLiteral("F5 | Atualizar"), this);
    for (QPushButton *b : {btnAlterar, btnNovo, btnImprimir, btnAtualizar})
        botoes->addWidget(b);
    botoes->addStretch();
    connect(btnAlterar, &QPushButton::clicked, this, [this] { editor(false); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { editor(true); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { protege([this] { m_logica->atualiza(); }); });
    abreSeletor = [this](ConsultaCodigo &c) { return abrePadrao(c, this); };

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(filtros);
    raiz->addWidget(paginas, 1);
    raiz->addLayout(botoes);
    resize(1100, 560);
}

BuscaTribNCMForm::~BuscaTribNCMForm() = default;

// Loads the list on the first show only; later refreshes come from F5, its button or the return
// from the editor.
void BuscaTribNCMForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    protege([this] { m_logica->atualiza(); });
}

// The state filters are put in capitals, so "sp" searches as "SP"; NCM and CFOP are passed as
// typed.
void BuscaTribNCMForm::pesquisar()
{
    protege([this] {
        m_logica->pesquisa(edtNCM->text(), edtOrigem->text().toUpper(), edtDestino->text().toUpper(), edtCFOP->text(), chkVendaPdv->isChecked());
    });
}

// Opens the editor for a new rule or for the current row. Without an open query holding a row
// there is nothing to alter, and the call returns silently.
void BuscaTribNCMForm::editor(bool novo)
{
    db::Query &q = m_logica->qryTribNCM;
    if (!novo && (!q.active() || q.isEmpty()))
        return;
    // The key is copied out of the query, so the editor does not depend on the list's current row
    // while it is open.
    RegraNCM chave;
    if (!novo) {
        chave.ncm = q.fieldByName(QStringLiteral("NCM")).asString().trimmed();
        chave.origem = q.fieldByName(QStringLiteral("ORIGEM")).asString().trimmed();
        chave.destino = q.fieldByName(QStringLiteral("DESTINO")).asString().trimmed();
        chave.cfop = q.fieldByName(QStringLiteral("CFOP")).asString().trimmed();
    }
    protege([&] { CadTribNcmForm::executa(m_dados, novo ? nullptr : &chave, this); });
    // Guarded separately from the editor, so the list is refreshed even after the editor failed,
    // and whether or not anything was saved.
    protege([this] { m_logica->atualiza(); });
}

void BuscaTribNCMForm::imprimir()
{
    // Off while the preview is open, so a second press cannot stack another.
    btnImprimir->setEnabled(false);
    // The tab index tells the logic which list to print: 0 for the rules, 1 for the products.
    protege([this] { m_logica->imprime(paginas->currentIndex()); });
    // Reached after a base::Error too, because protege catches it, so a failed print does not
    // leave the button disabled.
    btnImprimir->setEnabled(true);
}

// Only NCM and CFOP have a picker here; F4 in the state filters ends in this return and does not
// print. A picked code fills the filter but does not start the search.
void BuscaTribNCMForm::seletor(QLineEdit *caixa)
{
    if (caixa != edtNCM && caixa != edtCFOP)
        return;
    ConsultaCodigo c(m_dados, caixa == edtNCM ? Seletor::NCM : Seletor::CFOP);
    c.filtro1 = m_logica->cfopEouS;
    c.filtro2 = m_logica->cfopEstInt;
    bool escolheu = false;
    protege([&] { escolheu = abreSeletor(c); });
    if (!escolheu)
        return;
    const QString codigo = codigoEscolhido(c);
    if (!codigo.isEmpty())
        caixa->setText(codigo);
}

bool BuscaTribNCMForm::formKeyDown(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F4: {
            // F4 in a filter box opens its picker; anywhere else it prints, as its button says.
            auto *caixa = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (caixa && (caixa == edtNCM || caixa == edtOrigem || caixa == edtDestino || caixa == edtCFOP))
                seletor(caixa);
            else
                imprimir();
            return true;
        }
        case Qt::Key_F2:
            editor(true);
            return true;
        case Qt::Key_F3:
            editor(false);
            return true;
        case Qt::Key_F5:
            protege([this] { m_logica->atualiza(); });
            return true;
        default:
            break;
        }
    }
    return ui::Form::formKeyDown(event);
}

// The form is local to the call, so each opening starts with blank filters and a new logic object,
// and both are gone once telas.modal returns.
void BuscaTribNCMForm::executa(core::TDados &dados, ui::Telas &telas)
{
    BuscaTribNCMForm form(dados, telas.dono());
    telas.modal(form);
}

} // namespace registryui
