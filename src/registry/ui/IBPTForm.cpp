// The IBPT import window: the buttons run the handlers of TfrmIBPT; its status and progress
// callbacks repaint the window while a file is read or written.
#include "registry/ui/IBPTForm.h"

#include "registry/IBPT.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace registryui {

// Builds the import window and joins it to its logic in both directions. The file, update and
// download buttons first copy the boxes into the logic, and all four buttons run their handler
// through executaHandler(). While a handler works, the logic reports back through onStatus and
// onProgresso. sincroniza(), called at the end of the constructor and through applyState(), copies
// the logic's state to the widgets. The form keeps only a reference, so the logic has to outlive
// it.
IBPTForm::IBPTForm(registry::TfrmIBPT &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmIBPT"));
    setWindowTitle(QStringLiteral("IBPT"));
    m_fonte = std::make_unique<ui::DataSource>(logica.tmpCadastro);
    m_modelo = new ui::DatasetModel(*m_fonte, this);

    auto *grupo = new QGroupBox(this);
    edArquivo = new QLineEdit(grupo);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    btnArquivo = new QPushButton(QStringLiteral("..."), grupo);
    btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
    edURL = new QComboBox(grupo);
    edURL->setObjectName(QStringLiteral("edURL"));
    edURL->setEditable(true);
    // Item 0 is a prompt, not an address; leCaixas compares the box with it to tell whether an
    // address was given.
    edURL->addItem(QStringLiteral("INICIO DA URLCAMINHO DA PASTA NO SITE"));
    // Only the edit text changes here. The prompt stays as item 0, so the comparison in leCaixas
    // still works.
    if (!logica.edURL.isEmpty())
        edURL->setEditText(logica.edURL);
    btnDownload = new QPushButton(QStringLiteral("&Download"), grupo);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar"), grupo);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    const auto rotulo = [grupo](const char *nome) {
        auto *l = new QLabel(grupo);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    lblVersao = rotulo("lblVersao");
    lblQuantidade = rotulo("lblQuantidade");
    lblVigencia = rotulo("lblVigencia");
    lblChave = rotulo("lblChave");
    lblFonte = rotulo("lblFonte");
    lblAviso = rotulo("lblAviso");
    lblAviso->setText(QStringLiteral("Download em execução.... Aguarde!"));
    lblAviso->setStyleSheet(QStringLiteral("color: navy;"));
    lblAviso->hide();

    auto *arquivo = new QHBoxLayout;
    arquivo->addWidget(edArquivo, 1);
    arquivo->addWidget(btnArquivo);
    auto *endereco = new QHBoxLayout;
    endereco->addWidget(edURL, 1);
    endereco->addWidget(btnDownload);
    endereco->addWidget(btnAtualizar);
    auto *campos = new QFormLayout(grupo);
    campos->addRow(QStringLiteral("Caminho do Arquivo"), arquivo);
    campos->addRow(QStringLiteral("URL do arquivo .csv no padrão IBPT"), endereco);
    auto *fatos = new QHBoxLayout;
    for (QLabel *l : {lblVersao, lblQuantidade, lblVigencia, lblChave, lblFonte})
        fatos->addWidget(l);
    fatos->addStretch();
    fatos->addWidget(lblAviso);
    campos->addRow(fatos);

    PageControl1 = new QTabWidget(this);
    auto *dadosPagina = new QWidget(PageControl1);
    DBGrid1 = new ui::Grid(dadosPagina);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(m_modelo);
    const auto aliquota = [](const QString &campo, const QString &titulo) {
        return ui::GridColumn(campo, titulo, 80, false, false, QStringLiteral(",#0.00 %"));
    };
    DBGrid1->setColumns({ui::GridColumn(QStringLiteral("NCM"), QStringLiteral("NCM"), 90),
                         ui::GridColumn(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 360),
                         ui::GridColumn(QStringLiteral("Ex"), QStringLiteral("Ex"), 40),
                         ui::GridColumn(QStringLiteral("Tabela"), QStringLiteral("Tabela"), 50),
                         aliquota(QStringLiteral("AliqFedNacional"), QStringLiteral("Nacional")),
                         aliquota(QStringLiteral("AliqFedImportado"), QStringLiteral("Importado")),
                         aliquota(QStringLiteral("AliqEstadual"), QStringLiteral("Estadual")),
                         aliquota(QStringLiteral("AliqMunicipal"), QStringLiteral("Municipal"))});
    DBGrid1->setReadOnly(true);
    ProgressBar1 = new QProgressBar(dadosPagina);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    lblStatus = new QLabel(dadosPagina);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("color: navy;"));
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), dadosPagina);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(ProgressBar1, 1);
    rodape->addWidget(btnConfirma);
    auto *dadosLayout = new QVBoxLayout(dadosPagina);
    dadosLayout->addWidget(DBGrid1, 1);
    dadosLayout->addWidget(lblStatus);
    dadosLayout->addLayout(rodape);
    PageControl1->addTab(dadosPagina, QStringLiteral("Dados importados"));
    memoErros = new QPlainTextEdit(PageControl1);
    memoErros->setObjectName(QStringLiteral("memoErros"));
    memoErros->setReadOnly(true);
    PageControl1->addTab(memoErros, QStringLiteral("Erros"));

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(grupo);
    raiz->addWidget(PageControl1, 1);
    resize(1000, 620);

    // Runs in the middle of a handler, so the event loop is not turning by itself. The label is
    // updated first and the events are processed after it, which lets the new text be painted.
    // User input is left out of that round: a click made meanwhile waits, and cannot start a
    // second handler inside the running one. An empty text hides the label.
    m_logica.onStatus = [this](const QString &texto) {
        lblStatus->setText(texto);
        lblStatus->setVisible(!texto.isEmpty());
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The maximum goes first because QProgressBar ignores a value outside its range. With the old
    // maximum at 100 and a call of (300, 5000), setting the position first would drop the 300.
    m_logica.onProgresso = [this](int posicao, int maximo) {
        ProgressBar1->setMaximum(maximo);
        ProgressBar1->setValue(posicao);
    };
    // The boxes are read when a button is pressed: what the user typed last counts.
    const auto leCaixas = [this] {
        m_logica.edArquivo = edArquivo->text();
        // The untouched prompt is passed on as an empty address; other text goes through as typed,
        // whether or not it is in the list.
        m_logica.edURL = edURL->currentText() == edURL->itemText(0) ? QString() : edURL->currentText();
    };
    // leCaixas is captured by copy because it is a local of the constructor, while this slot runs
    // long after the constructor has ended.
    connect(btnArquivo, &QPushButton::clicked, this, [this, leCaixas] { leCaixas(); executaHandler([this] { m_logica.btnArquivoClick(); }); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this, leCaixas] { leCaixas(); executaHandler([this] { m_logica.btnAtualizarClick(); }); });
    // The notice, the disabled button and the wait cursor are set before the handler, which blocks
    // until it is done, and are undone after it. The undo steps run only if executaHandler()
    // returns normally, so a handler's failure has to be dealt with inside it.
    connect(btnDownload, &QPushButton::clicked, this, [this, leCaixas] {
        leCaixas();
        lblAviso->show();
        btnDownload->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        executaHandler([this] { m_logica.btnDownloadClick(); });
        QApplication::restoreOverrideCursor();
        btnDownload->setEnabled(true);
        lblAviso->hide();
    });
    // The boxes are not read here: confirming works on what the logic already holds, not on a path
    // or address typed since.
    connect(btnConfirma, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        executaHandler([this] { m_logica.btnConfirmaClick(); });
        // Override cursors form a stack for the whole application, so the one set above needs
        // exactly one restore. It is done before accept(), so the window does not close with the
        // wait cursor still on.
        QApplication::restoreOverrideCursor();
        ProgressBar1->setValue(0);
        // The logic decides whether the window ends: with `fechar` false it stays open, the bar
        // back at 0 for another run.
        if (m_logica.fechar)
            accept();
    });
    sincroniza();
}

// The callbacks capture this form, and the logic lives longer than it does. Clearing them keeps
// the logic from calling into destroyed labels, and means the logic must still exist at this
// point.
IBPTForm::~IBPTForm()
{
    m_logica.onStatus = nullptr;
    m_logica.onProgresso = nullptr;
}

// Copies one way, from the logic to the widgets. The path box is overwritten, so a path set by a
// handler shows up, but edURL is not touched and keeps what the user typed.
void IBPTForm::sincroniza()
{
    const registry::TfrmIBPT &l = m_logica;
    edArquivo->setText(l.edArquivo);
    lblVersao->setText(QStringLiteral("Versão: ") + l.lblVersao);
    lblQuantidade->setText(QStringLiteral("Quantidade de itens: ") + l.lblQuantidade);
    lblVigencia->setText(QStringLiteral("Vigência: ") + l.lblVigencia);
    lblChave->setText(QStringLiteral("Chave: ") + l.lblChave);
    lblFonte->setText(QStringLiteral("Fonte: ") + l.lblFonte);
    // lblQuantidade is not in this list: the item count stays on view even when the other facts
    // are hidden.
    for (QLabel *f : {lblVersao, lblVigencia, lblChave, lblFonte})
        f->setVisible(l.fatosVisiveis);
    // Setting the text again would send the cursor and the scroll position back to the top, so an
    // unchanged list of errors is left alone while the user reads it.
    if (memoErros->toPlainText() != l.memoErros)
        memoErros->setPlainText(l.memoErros);
    btnConfirma->setEnabled(l.confirmaHabilitado);
}

void IBPTForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // The order matters: the form's destructor still writes to the logic, so the logic is declared
    // first and destroyed last.
    registry::TfrmIBPT logica(dados);
    IBPTForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
