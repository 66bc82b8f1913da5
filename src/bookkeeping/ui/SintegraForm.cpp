// The Sintegra window over TfrmSintegra: the boxes, "Gerar" and the lines of the file.
#include "bookkeeping/ui/SintegraForm.h"

#include "bookkeeping/Sintegra.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Edits.h"
#include "platform/ui/TabelaComandos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bookkeepingui {

namespace {
// Generates the Sintegra file from a window and shows its lines. The first show event runs the
// logic's opening steps and copies its values into the boxes. gera copies the editable ones back,
// calls Button1Click, shows the lines built and moves the focus to the date box the logic names.
// Dates travel as masked text and choices as list indexes, so their reading is left to the logic.
// executa creates logic and window for one modal run, and registraComando ties that to a menu
// item.
ui::Edit *editData(QWidget *pai)
{
    auto *e = new ui::Edit(pai);
    e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    return e;
}
} // namespace

// The three combo boxes take their indexes from the logic right away, while CNPJ, IE and the dates
// stay empty until showEvent has run FormShow and FormActivate.
SintegraForm::SintegraForm(bookkeeping::TfrmSintegra &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmSintegra"));
    setWindowTitle(QStringLiteral("Sintegra (Sistema Integrado de Informações sobre Operações Interestaduais com "
                                  "Mercadorias e Serviços)"));
    Edit2 = new ui::Edit(this);
    Edit3 = new ui::Edit(this);
    for (ui::Edit *e : {Edit2, Edit3})
        e->setReadOnly(true);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems(bookkeeping::TfrmSintegra::kNaturezas);
    ComboBox3 = new QComboBox(this);
    ComboBox3->addItems(bookkeeping::TfrmSintegra::kFinalidades);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(bookkeeping::TfrmSintegra::kConvenios);
    // The indexes can be set only after the items are in: an empty combo box has no entry to
    // select.
    ComboBox2->setCurrentIndex(m_logica.ComboBox2);
    ComboBox1->setCurrentIndex(m_logica.ComboBox1);
    ComboBox3->setCurrentIndex(m_logica.ComboBox3);
    // These two show what the logic has chosen and cannot be changed here, which is why gera reads
    // back ComboBox3 alone.
    ComboBox1->setEnabled(false);
    ComboBox2->setEnabled(false);

    auto *dados = new QFormLayout;
    dados->addRow(QStringLiteral("CNPJ"), Edit2);
    dados->addRow(QStringLiteral("IE"), Edit3);
    dados->addRow(QStringLiteral("Natureza das Operações Informadas"), ComboBox2);
    dados->addRow(QStringLiteral("Finalidade"), ComboBox3);
    dados->addRow(QStringLiteral("Convênio"), ComboBox1);

    auto *periodo = new QGroupBox(QStringLiteral(" Período "), this);
    MaskEdit1 = editData(periodo);
    MaskEdit2 = editData(periodo);
    auto *linhaPeriodo = new QHBoxLayout(periodo);
    linhaPeriodo->addWidget(new QLabel(QStringLiteral("Inicial"), periodo));
    linhaPeriodo->addWidget(MaskEdit1);
    linhaPeriodo->addWidget(new QLabel(QStringLiteral("Final"), periodo));
    linhaPeriodo->addWidget(MaskEdit2);
    auto *inventario = new QGroupBox(QStringLiteral("Inventário"), this);
    MaskEdit3 = editData(inventario);
    CheckBox1 = new QCheckBox(QStringLiteral("Gerar Inventário"), inventario);
    auto *linhaInventario = new QHBoxLayout(inventario);
    linhaInventario->addWidget(MaskEdit3);
    linhaInventario->addWidget(CheckBox1);
    Button1 = new QPushButton(QStringLiteral("Gerar"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    // Without wrapping, one row on screen is one line of the file, however long.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixa(QStringLiteral("Monospace"));
    // The hint makes Qt look for a fixed-pitch font where no "Monospace" is installed, so that
    // equal positions in the lines stay under each other.
    fixa.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(fixa);

    auto *datas = new QHBoxLayout;
    datas->addWidget(periodo);
    datas->addWidget(inventario);
    datas->addStretch();
    datas->addWidget(Button1);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(dados);
    raiz->addLayout(datas);
    raiz->addWidget(Memo1, 1);
    resize(1000, 620);
    connect(Button1, &QPushButton::clicked, this, &SintegraForm::gera);
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

void SintegraForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A window shown again after being hidden or minimized gets another show event; running on
    // would replace the dates typed since.
    if (m_mostrado)
        return;
    m_mostrado = true;
    try {
        // A base::Error is reported and the opening goes on: FormActivate still runs and the boxes
        // get whatever the logic holds by then. Exceptions of other types are not caught here.
        m_logica.FormShow();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    m_logica.FormActivate();
    // Read after both calls, so values they set are the ones shown.
    Edit2->setText(m_logica.Edit2);
    Edit3->setText(m_logica.Edit3);
    MaskEdit1->setText(m_logica.MaskEdit1);
    MaskEdit2->setText(m_logica.MaskEdit2);
    MaskEdit3->setText(m_logica.MaskEdit3);
}

void SintegraForm::gera()
{
    // The logic reads its own members and not the widgets, so what is on screen has to be copied
    // before Button1Click.
    m_logica.MaskEdit1 = MaskEdit1->text();
    m_logica.MaskEdit2 = MaskEdit2->text();
    m_logica.MaskEdit3 = MaskEdit3->text();
    m_logica.CheckBox1 = CheckBox1->isChecked();
    m_logica.ComboBox3 = ComboBox3->currentIndex();
    // Emptied before the run, so that if the call ends in an exception the lines of the previous
    // run do not stay on show.
    Memo1->clear();
    {
        // The inner block ends the busy cursor before text and focus are set, and also when
        // Button1Click raises.
        ui::BusyCursor ocupado;
        m_logica.Button1Click();
    }
    // The lines built, also those before a failure.
    Memo1->setPlainText(m_logica.Memo1.join(u'\n'));
    using Foco = bookkeeping::TfrmSintegra::Foco;
    // The logic names the date box to return to; for a value other than these three the focus
    // stays where it is.
    if (m_logica.foco == Foco::Inicio)
        MaskEdit1->setFocus();
    else if (m_logica.foco == Foco::Fim)
        MaskEdit2->setFocus();
    else if (m_logica.foco == Foco::Inventario)
        MaskEdit3->setFocus();
}

void SintegraForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the form, which holds a reference to it, so the form is destroyed first.
    bookkeeping::TfrmSintegra logica(dados.Conexao, dados.sessao());
    SintegraForm form(logica, telas.dono());
    telas.modal(form);
}

void SintegraForm::registraComando(ui::TabelaComandos &tabela, core::TDados &dados)
{
    // The lambda holds dados by reference, so dados must stay alive as long as the table can start
    // this command.
    tabela.registra(QStringLiteral("MnSintegra"), ui::Abertura::Modal, {},
                    [&dados](ui::Telas &t) { executa(dados, t); });
}

} // namespace bookkeepingui
