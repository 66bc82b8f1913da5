// The import windows' shared layout and the NF-e import into the road CT-e.
#include "transport/ui/ImportarCTeForm.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Telas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace transportui {

using namespace Qt::StringLiterals;

// Runs a one-shot import dialog with two modes, chosen by chkLerXML: an XML file, or a company and
// number. FormImportacao builds the controls, and its Importar() calls importa(), which
// TfrmImportarCTe answers through m_logica. The outcome is kept in m_importou, which Executa()
// returns to the caller through Importou().
FormImportacao::FormImportacao(core::TDados &dados, const QString &titulo, QWidget *parent)
    : ui::Form(parent), m_dados(dados)
{
    setWindowTitle(titulo);
    auto *layout = new QVBoxLayout(this);
    m_grade = new QGridLayout;
    lblEmpresa = new QLabel(u"Empresa"_s, this);
    cbEmpresa = new QComboBox(this);
    edtCaminho = new QLineEdit(this);
    edtCaminho->setObjectName(u"edtCaminho"_s);
    btnCaminho = new QPushButton(u"..."_s, this);
    btnCaminho->setFixedWidth(32);
    lblNumero = new QLabel(u"Número"_s, this);
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(u"edtNumero"_s);
    // At most nine digits, so the largest entry, 999999999, still fits a 32-bit int; an empty
    // field is accepted as well.
    edtNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}"_s), edtNumero));
    chkLerXML = new QCheckBox(u"Ler XML"_s, this);
    m_grade->addWidget(lblEmpresa, 10, 0);
    // The company box and the path box share one grid cell; MostraModo() shows only one of them at
    // a time.
    m_grade->addWidget(cbEmpresa, 10, 1);
    m_grade->addWidget(edtCaminho, 10, 1);
    m_grade->addWidget(btnCaminho, 10, 2);
    m_grade->addWidget(lblNumero, 11, 0);
    m_grade->addWidget(edtNumero, 11, 1);
    m_grade->addWidget(chkLerXML, 12, 1);
    m_grade->setColumnStretch(1, 1);
    layout->addLayout(m_grade);

    auto *botoes = new QHBoxLayout;
    btnImportar = new QPushButton(u"F2 Importar"_s, this);
    btnSair = new QPushButton(u"Esc Sair"_s, this);
    botoes->addStretch();
    botoes->addWidget(btnImportar);
    botoes->addWidget(btnSair);
    layout->addLayout(botoes);

    core::consulta(m_dados.Conexao, u"select CODIGO, RAZAO from EMPRESA order by CODIGO"_s, {}, [this](db::Query &q) {
        for (; !q.eof(); q.next())
            cbEmpresa->addItem(q.fieldByName(u"RAZAO"_s).asString(), q.fieldByName(u"CODIGO"_s).asInteger());
    });
    // If the current company is not in the list, findData() gives -1 and the box is left without a
    // choice.
    cbEmpresa->setCurrentIndex(cbEmpresa->findData(m_dados.idEmpresa));

    connect(chkLerXML, &QCheckBox::toggled, this, &FormImportacao::MostraModo);
    connect(btnCaminho, &QPushButton::clicked, this, &FormImportacao::Caminho);
    connect(btnImportar, &QPushButton::clicked, this, &FormImportacao::Importar);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The keys go through click(), which does nothing on a disabled button, so F2 cannot start a
    // second import while one is running.
    bindKey(Qt::Key_F2, [this] { btnImportar->click(); });
    bindKey(Qt::Key_Escape, [this] { btnSair->click(); });
    // toggled fires only on a change, so the starting mode has to be applied by hand.
    MostraModo();
}

// One label serves both modes, so its text changes with the fields it stands beside.
void FormImportacao::MostraModo()
{
    const bool xml = chkLerXML->isChecked();
    lblEmpresa->setText(xml ? u"Caminho"_s : u"Empresa"_s);
    cbEmpresa->setVisible(!xml);
    lblNumero->setVisible(!xml);
    edtNumero->setVisible(!xml);
    edtCaminho->setVisible(xml);
    btnCaminho->setVisible(xml);
    btnCaminho->setEnabled(xml);
    (xml ? static_cast<QWidget *>(edtCaminho) : edtNumero)->setFocus();
}

void FormImportacao::Caminho()
{
    try {
        const QString arquivo = ui::dialogs().openFile(u"Arquivo XML"_s, {});
        // An empty name leaves the path chosen earlier in place.
        if (!arquivo.isEmpty())
            edtCaminho->setText(arquivo);
    } catch (const std::exception &) {
        ui::dialogs().error(u"Erro ao carragar arquivo XML!"_s);
    }
}

void FormImportacao::Importar()
{
    btnImportar->setEnabled(false);
    // Cleared first and set only once importa() has returned, so an import that fails midway does
    // not count as done.
    m_importou = false;
    executaHandler([this] {
        const transport::ResultadoImportacao r = importa();
        m_importou = r.importado;
        if (!r.mensagem.isEmpty())
            ui::dialogs().information(r.mensagem);
    });
    btnImportar->setEnabled(true);
    // One import per opening, whatever its end.
    done(m_importou ? QDialog::Accepted : QDialog::Rejected);
}

TfrmImportarCTe::TfrmImportarCTe(core::TDados &dados, int codigoCTe, QWidget *parent)
    : FormImportacao(dados, u" CTe - Importar"_s, parent), m_logica(dados, codigoCTe)
{
    setObjectName(u"frmImportarCTe"_s);
}

transport::ResultadoImportacao TfrmImportarCTe::importa()
{
    if (chkLerXML->isChecked())
        return m_logica.PorXML(edtCaminho->text());
    // The box's data is the company's CODIGO, not its position; with no company chosen, toInt()
    // yields 0.
    return m_logica.PorNumero(cbEmpresa->currentData().toInt(), edtNumero->text());
}

// Blocks until the dialog closes, then reads the result from the form while it still exists. True
// means that the logic reported an import, not merely that the window was closed.
bool ImportarCTeForm::Executa(QWidget *pai, core::TDados &dados, int codigoCTe)
{
    TfrmImportarCTe form(dados, codigoCTe, pai);
    ui::telas().modal(form);
    return form.Importou();
}

} // namespace transportui
