// The report-parameter window over its logic.
#include "bookkeeping/ui/ParRelatorioForm.h"

#include "bookkeeping/relatorios/ParRelatorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bookkeepingui {

namespace {

// Builds a parameter window from what the logic declares and moves the values both ways. Each
// lookup, option list and text field gets one widget in the logic's order, so index i in
// m_lookups, m_opcoes and m_campos is index i in the logic's own list. mostra writes the logic
// into the widgets and recolhe reads them back; imprime collects, runs the report, activates the
// logic again and shows the result. While m_mostrando is set the widgets are being filled, and the
// choice handlers return at once.
QDateEdit *novaData(QWidget *pai, const QString &nome)
{
    auto *d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

// The widgets are created once, here, so the logic's lists must be complete before construction
// and must keep their order and length while the window lives.
ParRelatorioForm::ParRelatorioForm(bookkeeping::TParRelatorio &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(logica.NomeClasse);
    setWindowTitle(logica.Caption);
    auto *campos = new QFormLayout;
    for (const auto &l : logica.lookups) {
        auto *cb = new QComboBox(this);
        cb->setObjectName(l->nome);
        cb->setMinimumWidth(320);
        m_lookups.push_back(cb);
        // An invisible lookup still gets its widget, which keeps the indexes aligned, but no row.
        // Without the hide it would appear at the window's top left corner, outside the layout.
        if (l->visivel)
            campos->addRow(l->rotulo, cb);
        else
            cb->hide();
        // The new code must be in the logic before escolhaMudou runs. The option lists are filled
        // again afterwards, so that a change the logic makes to them in response is seen.
        connect(cb, &QComboBox::activated, this, [this, cb, nome = l->nome] {
            if (m_mostrando)
                return;
            m_logica.lookup(nome).codigo = cb->currentData().toInt();
            executaHandler([this, nome] { m_logica.escolhaMudou(nome); });
            encheOpcoes();
        });
    }
    for (const auto &o : logica.opcoes) {
        auto *cb = new QComboBox(this);
        cb->setObjectName(o.nome);
        m_opcoes.push_back(cb);
        if (o.visivel)
            campos->addRow(o.rotulo, cb);
        else
            cb->hide();
        connect(cb, &QComboBox::activated, this, [this, cb, nome = o.nome] {
            if (m_mostrando)
                return;
            // Here the displayed text itself is the value, where a lookup stores the code behind
            // its text.
            m_logica.opcao(nome).valor = cb->currentText();
            executaHandler([this, nome] { m_logica.escolhaMudou(nome); });
        });
    }
    for (const auto &c : logica.campos) {
        auto *e = new QLineEdit(this);
        e->setObjectName(c.nome);
        m_campos.push_back(e);
        if (c.visivel)
            campos->addRow(c.rotulo, e);
        else
            e->hide();
    }
    chkPeriodo = new QCheckBox(QStringLiteral("Informar Periodo"), this);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    MaskInicio = novaData(this, QStringLiteral("MaskInicio"));
    MaskFim = novaData(this, QStringLiteral("MaskFim"));
    if (logica.chkPeriodoVisivel)
        campos->addRow(QString(), chkPeriodo);
    else
        chkPeriodo->hide();
    // Three cases: one date under the logic's own label, a pair of dates on one line, or none.
    // Hidden date boxes still exist, and recolhe reads them like the others.
    if (logica.periodoVisivel && logica.umaData) {
        campos->addRow(logica.rotuloData, MaskInicio);
        MaskFim->hide();
    } else if (logica.periodoVisivel) {
        auto *linha = new QHBoxLayout;
        linha->addWidget(MaskInicio);
        linha->addWidget(new QLabel(QStringLiteral("Até"), this));
        linha->addWidget(MaskFim);
        linha->addStretch();
        campos->addRow(QStringLiteral("Periodo de"), linha);
    } else {
        MaskInicio->hide();
        MaskFim->hide();
    }
    connect(MaskInicio, &QDateEdit::editingFinished, this, [this] {
        m_logica.MaskInicio = MaskInicio->date();
        // The logic gets the new start date first, then MaskInicioExit may adjust the end date;
        // reading MaskFim back shows that before the choice is announced.
        m_logica.MaskInicioExit();
        MaskFim->setDate(m_logica.MaskFim);
        executaHandler([this] { m_logica.escolhaMudou(QStringLiteral("MaskInicio")); });
        encheOpcoes();
    });

    btnImprimir = new QPushButton(QStringLiteral("F4 | Imprimir"), this);
    btnSair = new QPushButton(QStringLiteral("Esc | Sair"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    if (!logica.nota.isEmpty()) {
        auto *nota = new QLabel(logica.nota, this);
        nota->setWordWrap(true);
        raiz->addWidget(nota);
    }
    raiz->addStretch();
    raiz->addLayout(botoes);

    connect(btnImprimir, &QPushButton::clicked, this, &ParRelatorioForm::imprime);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    bindKey(Qt::Key_F4, [this] { imprime(); });
    bindKey(Qt::Key_Escape, [this] { close(); });
    mostra();
}

QComboBox *ParRelatorioForm::combo(const QString &nome) const
{
    // Looks up the object name set in the constructor together with the type, so the name of a
    // text field gives null here.
    return findChild<QComboBox *>(nome);
}

QLineEdit *ParRelatorioForm::edit(const QString &nome) const
{
    return findChild<QLineEdit *>(nome);
}

void ParRelatorioForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (m_ativado)
        return;
    // Set before the call, so FormActivate runs from here once, even if another show event arrives
    // meanwhile.
    m_ativado = true;
    executaHandler([this] { m_logica.FormActivate(); });
    mostra();
}

// Rebuilds the lookup boxes from their datasets: the text comes from the column named in campo,
// the data from CODIGO. It moves each open dataset's cursor and leaves it at the end.
void ParRelatorioForm::encheLookups()
{
    for (size_t i = 0; i < m_lookups.size(); ++i) {
        bookkeeping::Lookup &l = *m_logica.lookups[i];
        QComboBox *cb = m_lookups[i];
        cb->clear();
        bool temTodos = false;
        if (l.lista.active()) {
            // The first pass just looks for a row with code 0. Rows 0, 1, 2 give three entries;
            // rows 1, 2 also give three, as a blank entry with code 0 is put in front.
            for (l.lista.first(); !l.lista.eof(); l.lista.next())
                temTodos = temTodos || l.lista.fieldByName(QStringLiteral("CODIGO")).asInteger() == 0;
            if (!temTodos)
                cb->addItem(QString(), 0); // a list without "all": nothing chosen yet
            for (l.lista.first(); !l.lista.eof(); l.lista.next())
                cb->addItem(l.lista.fieldByName(l.campo).asString(), int(l.lista.fieldByName(QStringLiteral("CODIGO")).asInteger()));
        }
        // A code missing from the list gives -1, which qMax turns into 0, the first entry. The
        // logic keeps its old code until a choice or recolhe replaces it.
        cb->setCurrentIndex(qMax(0, cb->findData(l.codigo)));
    }
}

void ParRelatorioForm::encheOpcoes()
{
    m_mostrando = true;
    for (size_t i = 0; i < m_opcoes.size(); ++i) {
        const bookkeeping::Opcao &o = m_logica.opcoes[i];
        QComboBox *cb = m_opcoes[i];
        cb->clear();
        cb->addItems(o.itens);
        // A value that is not among the items leaves the box unselected, and recolhe would then
        // store an empty text.
        cb->setCurrentIndex(cb->findText(o.valor));
    }
    m_mostrando = false;
}

void ParRelatorioForm::mostra()
{
    m_mostrando = true;
    encheLookups();
    for (size_t i = 0; i < m_campos.size(); ++i) {
        m_campos[i]->setText(m_logica.campos[i].valor);
        m_campos[i]->setVisible(m_logica.campos[i].visivel);
    }
    chkPeriodo->setChecked(m_logica.chkPeriodo);
    MaskInicio->setDate(m_logica.MaskInicio);
    MaskFim->setDate(m_logica.MaskFim);
    m_mostrando = false;
    // encheOpcoes sets and clears m_mostrando itself. Called any earlier, it would clear the mark
    // while the other widgets were still being filled.
    encheOpcoes();
}

void ParRelatorioForm::recolhe()
{
    for (size_t i = 0; i < m_lookups.size(); ++i)
        m_logica.lookups[i]->codigo = m_lookups[i]->currentData().toInt();
    for (size_t i = 0; i < m_opcoes.size(); ++i)
        m_logica.opcoes[i].valor = m_opcoes[i]->currentText();
    for (size_t i = 0; i < m_campos.size(); ++i)
        m_logica.campos[i].valor = m_campos[i]->text();
    m_logica.chkPeriodo = chkPeriodo->isChecked();
    m_logica.MaskInicio = MaskInicio->date();
    m_logica.MaskFim = MaskFim->date();
}

void ParRelatorioForm::imprime()
{
    // Typed values, the period check box and the end date have no handler that stores them on
    // change, so they reach the logic through this call. It must come before the run.
    recolhe();
    executaHandler([this] { m_logica.btnImprimirClick(); });
    // Back from the preview the form is active again, and the members that reset on activation
    // show their defaults.
    executaHandler([this] { m_logica.FormActivate(); });
    mostra();
}

} // namespace bookkeepingui
