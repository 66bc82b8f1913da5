// The person editor window: fields bound to the shared person dataset; the slots call the
// handlers of TfrmCadPessoa.
#include "registry/ui/CadPessoaForm.h"

#include "registry/CadPessoa.h"
#include "registry/ui/Ficha.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"

#include <QBuffer>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace registryui {

namespace {
// Edits one person across four tabs, with the contacts and the photo alongside the main fields.
// Two Ficha objects tie labelled controls to the person and contact datasets: grava sends what was
// typed to the dataset, and mostra shows what the dataset holds. Most actions first call grava,
// then run a TfrmCadPessoa handler through executaHandler, because the handlers work on the
// dataset and not on the controls. sincroniza brings the logic's mask, label, enabled state and
// focus back to the window. Leaving goes through cxSairClick, with m_saindo marking that it has
// already run.
const QStringList kUFs{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                       "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

CadPessoaForm::CadPessoaForm(registry::TfrmCadPessoa &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCadPessoa"));
    setWindowTitle(QGuiApplication::applicationDisplayName() + QStringLiteral(" - Cadastro de Pessoas"));
    setEnterAsTab(true);
    core::TDados &dados = logica.dados();
    m_fonte = std::make_unique<ui::DataSource>(logica.pessoa());
    m_fonteContatos = std::make_unique<ui::DataSource>(logica.qryContatos);
    // The city list comes from the query shared through TDados, not from one owned by this window.
    m_fonteCidades = std::make_unique<ui::DataSource>(dados.qryCidade);
    m_cidades = new ui::DatasetModel(*m_fonteCidades, this);
    m_ficha = std::make_unique<Ficha>(*m_fonte);
    // Given to the sheet before dadosBasicos runs, because that page asks it for the city list
    // control.
    m_ficha->setCidades(m_cidades);
    m_fichaContato = std::make_unique<Ficha>(*m_fonteContatos);

    PageControl1 = new QTabWidget(this);
    // The page builders also fill the pointers that sincroniza uses without checking, such as
    // m_cnpj, m_funcionario and m_linkFoto, so all the pages must exist before the first
    // sincroniza.
    PageControl1->addTab(dadosBasicos(), QStringLiteral("Dados Básicos"));
    PageControl1->addTab(adicionais(), QStringLiteral("Adicionais"));
    PageControl1->addTab(contatos(), QStringLiteral("Contatos"));
    PageControl1->addTab(foto(), QStringLiteral("Foto"));
    cxGravar = new QPushButton(QStringLiteral("F5 | Salvar"), this);
    cxGravar->setObjectName(QStringLiteral("cxGravar"));
    cxSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    cxSair->setObjectName(QStringLiteral("cxSair"));
    connect(cxGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cxSair, &QPushButton::clicked, this, [this] {
        // Tells reject that cxSairClick has been run, so it is not run again from there.
        m_saindo = true;
        m_logica.cxSairClick();
        done(QDialog::Rejected);
    });
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cxGravar);
    botoes->addWidget(cxSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(PageControl1);
    raiz->addLayout(botoes);
    resize(860, 640);
}

CadPessoaForm::~CadPessoaForm() = default;

QWidget *CadPessoaForm::controle(const QString &rotulo) const
{
    // Controls are found by caption, the person sheet first, so a caption used on both sheets
    // gives the person's control. Captions therefore act as keys: renaming "CEP" would break the
    // F2 search, and renaming others can break the focus requests that sincroniza looks up.
    if (QWidget *c = m_ficha->controle(rotulo))
        return c;
    return m_fichaContato->controle(rotulo);
}

QWidget *CadPessoaForm::dadosBasicos()
{
    auto *pagina = new QWidget(this);
    auto *esquerda = new QFormLayout;
    auto *direita = new QFormLayout;
    auto *colunas = new QHBoxLayout(pagina);
    auto *e = new QWidget(pagina);
    auto *d = new QWidget(pagina);
    e->setLayout(esquerda);
    d->setLayout(direita);
    colunas->addWidget(e, 1);
    colunas->addWidget(d, 1);
    using T = Ficha::Tipo;
    Ficha &f = *m_ficha;
    // Disabled, so the code can be seen but not typed.
    f.campo(esquerda, QStringLiteral("CODIGO"), QStringLiteral("Código"), T::Numero)->setEnabled(false);
    auto *tipo = static_cast<ui::ComboBox *>(f.campo(esquerda, QStringLiteral("TIPO"), QStringLiteral("Pessoa"), T::Combo,
                                                      {QString(), QStringLiteral("FÍSICA"), QStringLiteral("JURÍDICA")}));
    // Both handlers share one executaHandler call, so an exception in the first skips the second.
    connect(tipo, &ui::ComboBox::edited, this, [this] { executaHandler([this] { m_logica.DBComboBox1Exit(); m_logica.dsClientesDataChange(); }); });
    // Kept in a member because sincroniza changes its mask and F2 checks whether it has the focus.
    m_cnpj = static_cast<ui::Edit *>(f.campo(esquerda, QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ")));
    f.campo(esquerda, QStringLiteral("IE"), QStringLiteral("RG/IE"), T::Texto, {}, 20);
    auto *buscaCnpj = new QPushButton(QStringLiteral("Pesquisar Pessoa Jurídica"), pagina);
    buscaCnpj->setObjectName(QStringLiteral("BitBtn2"));
    // grava comes first so that the search works with the number just typed and not with the
    // dataset's earlier value.
    connect(buscaCnpj, &QPushButton::clicked, this, [this] { m_ficha->grava(); executaHandler([this] { m_logica.BitBtn2Click(); }); });
    esquerda->addRow(QString(), buscaCnpj);
    f.campo(esquerda, QStringLiteral("RAZAO"), QStringLiteral("Nome"), T::Texto, {}, 100);
    auto *apelido = f.campo(esquerda, QStringLiteral("FANTASIA"), QStringLiteral("Apelido"), T::Texto, {}, 50);
    // Runs when the user leaves the field or presses Enter, not at each keystroke.
    connect(static_cast<ui::Edit *>(apelido), &ui::Edit::editingFinished, this, [this] {
        m_ficha->grava();
        executaHandler([this] { m_logica.DBEdit22Exit(); });
    });
    f.campo(esquerda, QStringLiteral("CEP"), QStringLiteral("CEP"), T::Texto, {}, 8);
    auto *buscaCep = new QPushButton(QStringLiteral("Pesquisar CEP"), pagina);
    buscaCep->setObjectName(QStringLiteral("btnCEP"));
    connect(buscaCep, &QPushButton::clicked, this, [this] {
        m_ficha->grava();
        // The CEP is read from the dataset, which is why the grava above has to come first.
        executaHandler([this] { m_logica.btnCEPClick(m_logica.pessoa().fieldByName(QStringLiteral("CEP")).asString()); });
    });
    esquerda->addRow(QString(), buscaCep);
    f.campo(esquerda, QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), T::Texto, {}, 50);
    f.campo(esquerda, QStringLiteral("NUMERO"), QStringLiteral("Número"), T::Texto, {}, 10);
    f.campo(esquerda, QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), T::Texto, {}, 50);
    f.campo(esquerda, QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), T::Texto, {}, 35);
    f.campo(esquerda, QStringLiteral("CODMUN"), QStringLiteral("Cidade"), T::Numero);
    // A second control on the same CODMUN column: the city can be typed as a code or picked from
    // the list. The different caption lets controle tell the two apart.
    auto *cidade = f.campo(esquerda, QStringLiteral("CODMUN"), QStringLiteral("Cidade (lista)"), T::Cidade);
    // Only a user's pick fires this, so filling the control from the dataset does not run the
    // handler.
    connect(static_cast<ui::LookupCombo *>(cidade), &QComboBox::activated, this, [this] {
        m_ficha->grava();
        executaHandler([this] { m_logica.DBLookupComboboxEh1Exit(); });
    });
    // Unlike most of the other combo boxes here, this list has no blank entry.
    f.campo(esquerda, QStringLiteral("UF"), QStringLiteral("UF"), T::Combo, kUFs);
    f.campo(direita, QStringLiteral("FONE1"), QStringLiteral("Fone 1 "), T::Texto, {}, 14);
    f.campo(direita, QStringLiteral("FONE2"), QStringLiteral("Fone 2"), T::Texto, {}, 14);
    f.campo(direita, QStringLiteral("CELULAR1"), QStringLiteral("Celular 1"), T::Texto, {}, 14);
    f.campo(direita, QStringLiteral("CELULAR2"), QStringLiteral("Celular 2"), T::Texto, {}, 14);
    f.campo(direita, QStringLiteral("WHATSAPP"), QStringLiteral("WhatsApp"), T::Texto, {}, 14);
    f.campo(direita, QStringLiteral("EMAIL1"), QStringLiteral("Email"), T::Livre, {}, 60);
    auto *isento = static_cast<ui::ComboBox *>(f.campo(direita, QStringLiteral("ISENTO"), QStringLiteral("Tipo de Cont."), T::Combo,
                                                        {QStringLiteral("CONTRIBUINTE"), QStringLiteral("ISENTO "), QStringLiteral("NÃO CONTRIBUINTE")}));
    // This column holds the position of the choice and not its text, so reordering the three
    // entries would change the meaning of rows already saved.
    isento->setStores(ui::ComboBox::Stores::Index);
    f.campo(direita, QStringLiteral("REGIME_TRIBUTARIO"), QStringLiteral("Regime Trib."), T::Combo,
            {QString(), QStringLiteral("SIMPLES"), QStringLiteral("NORMAL")});
    f.campo(direita, QStringLiteral("TIPO_RECEBIMENTO"), QStringLiteral("Tipo de Recebimento"), T::Combo,
            {QString(), QStringLiteral("MENSALIDADE"), QStringLiteral("ANUIDADE")});
    f.campo(direita, QStringLiteral("CLI"), QStringLiteral("Clientes"), T::Check);
    // Kept because sincroniza enables or disables it as the logic decides.
    m_funcionario = f.campo(direita, QStringLiteral("FUN"), QStringLiteral("Funcionários"), T::Check);
    f.campo(direita, QStringLiteral("FORN"), QStringLiteral("Fornecedores"), T::Check);
    f.campo(direita, QStringLiteral("ADM"), QStringLiteral("Administradoras"), T::Check);
    f.campo(direita, QStringLiteral("PARC"), QStringLiteral("Parceiros"), T::Check);
    f.campo(direita, QStringLiteral("ATIVO"), QStringLiteral("Ativo"), T::Check);
    f.campo(direita, QStringLiteral("CCF"), QStringLiteral("CCF/SPC"), T::Check);
    return pagina;
}

QWidget *CadPessoaForm::adicionais()
{
    auto *pagina = new QWidget(this);
    auto *layout = new QFormLayout(pagina);
    using T = Ficha::Tipo;
    Ficha &f = *m_ficha;
    f.campo(layout, QStringLiteral("PAI"), QStringLiteral("Nome do Pai"), T::Texto, {}, 50);
    f.campo(layout, QStringLiteral("MAE"), QStringLiteral("Nome da Mãe"), T::Texto, {}, 50);
    f.campo(layout, QStringLiteral("DT_NASC"), QStringLiteral("DT.Nascimento"), T::Data);
    // Finds the caption that the form layout placed beside the date, so it must follow the campo
    // call that adds the row. sincroniza rewrites its text from the logic and skips it if no label
    // was found.
    m_rotuloNascimento = qobject_cast<QLabel *>(layout->labelForField(f.controle(QStringLiteral("DT.Nascimento"))));
    f.campo(layout, QStringLiteral("ECIVIL"), QStringLiteral("Estado Civil"), T::Combo,
            {QString(), QStringLiteral("CASADO"), QStringLiteral("SOLTEIRO"), QStringLiteral("DIVORCIADO"), QStringLiteral("VIÚVO")});
    f.campo(layout, QStringLiteral("SEXO"), QStringLiteral("Sexo"), T::Combo, {QString(), QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    f.campo(layout, QStringLiteral("SALARIO"), QStringLiteral("Salário"), T::Numero);
    f.campo(layout, QStringLiteral("DT_ADMISSAO"), QStringLiteral("Dt. Admissão"), T::Data);
    f.campo(layout, QStringLiteral("DT_DEMISSAO"), QStringLiteral("Dt.Demissão"), T::Data);
    f.campo(layout, QStringLiteral("LIMITE"), QStringLiteral("Limite de Crédito"), T::Numero);
    f.campo(layout, QStringLiteral("TECNICO"), QStringLiteral("Técnico"), T::Check);
    f.campo(layout, QStringLiteral("ATENDENTE"), QStringLiteral("Atendente"), T::Check);
    f.campo(layout, QStringLiteral("OBS"), QStringLiteral("Observações"), T::Memo);
    return pagina;
}

QWidget *CadPessoaForm::contatos()
{
    auto *pagina = new QWidget(this);
    auto *grade = new ui::Grid(pagina);
    grade->setObjectName(QStringLiteral("gridContatos"));
    // The grid and the fields below it share m_fonteContatos, so the fields edit the contact
    // selected in the grid.
    grade->setDatasetModel(new ui::DatasetModel(*m_fonteContatos, this));
    grade->setColumns({ui::GridColumn(QStringLiteral("DATA_HORA"), QStringLiteral("Data/Hora"), 140),
                       ui::GridColumn(QStringLiteral("DATA_RETORNO"), QStringLiteral("Data Retorno"), 100),
                       ui::GridColumn(QStringLiteral("PESSOA"), QStringLiteral("Pessoa"), 300)});
    // Contacts are changed only through the fields and buttons, not in the cells.
    grade->setReadOnly(true);
    auto *campos = new QFormLayout;
    using T = Ficha::Tipo;
    m_fichaContato->campo(campos, QStringLiteral("DATA_RETORNO"), QStringLiteral("Data do Retorno"), T::Data);
    m_fichaContato->campo(campos, QStringLiteral("TITULO"), QStringLiteral("Motivo do Contato"), T::Texto, {}, 200);
    m_fichaContato->campo(campos, QStringLiteral("MOTIVO"), QStringLiteral("Descrição do Contato"), T::Memo);
    auto *barra = new QHBoxLayout;
    const auto botao = [&](const QString &texto, std::function<void()> acao) {
        auto *b = new QPushButton(texto, pagina);
        // acao is captured by value because the click comes long after this helper's parameter is
        // gone. Routing it through executaHandler gives each contact button the same handling as
        // the rest of the window.
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
        barra->addWidget(b);
    };
    // The person's typed values go to the dataset before the logic starts a contact for that
    // person.
    botao(QStringLiteral("Novo"), [this] { m_ficha->grava(); m_logica.novoContato(); });
    // With no contacts there is no row to edit, so the click does nothing. Excluir has the same
    // guard.
    botao(QStringLiteral("Alterar"), [this] { if (!m_logica.qryContatos.isEmpty()) m_logica.qryContatos.edit(); });
    // The fields must reach the dataset before post, or the row would be saved without the latest
    // typing.
    botao(QStringLiteral("Gravar"), [this] { m_fichaContato->grava(); m_logica.qryContatos.post(); });
    botao(QStringLiteral("Cancelar"), [this] { m_logica.qryContatos.cancel(); });
    botao(QStringLiteral("Excluir"), [this] { if (!m_logica.qryContatos.isEmpty()) m_logica.qryContatos.deleteRecord(); });
    barra->addStretch();
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(barra);
    layout->addWidget(grade, 1);
    layout->addLayout(campos);
    return pagina;
}

QWidget *CadPessoaForm::foto()
{
    auto *pagina = new QWidget(this);
    m_foto = new ui::ImageBox(pagina);
    m_foto->setObjectName(QStringLiteral("DBImage1"));
    m_foto->setMinimumSize(320, 320);
    // The photo is bound directly and not through a Ficha, so sincroniza has to refresh this link
    // on its own.
    m_linkFoto = ui::bindField(*m_fonte, QStringLiteral("FOTO"), m_foto);
    m_foto->installEventFilter(this); // a click on the picture chooses one
    auto *limpar = new QPushButton(QStringLiteral("Limpar Imagem"), pagina);
    limpar->setObjectName(QStringLiteral("BitBtn1"));
    connect(limpar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.BitBtn1Click(); }); });
    auto *escolher = new QPushButton(QStringLiteral("Escolher Imagem"), pagina);
    connect(escolher, &QPushButton::clicked, this, [this] { escolheFoto(); });
    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(m_foto, 1);
    layout->addWidget(new QLabel(QStringLiteral("*Somente imagens no formato .jpg ou .jpeg"), pagina));
    auto *linha = new QHBoxLayout;
    linha->addWidget(escolher);
    linha->addWidget(limpar);
    linha->addStretch();
    layout->addLayout(linha);
    return pagina;
}

void CadPessoaForm::escolheFoto()
{
    // Outside edit mode the click is ignored before the file dialog opens.
    if (!m_logica.editando())
        return;
    const QString arquivo = ui::dialogs().openFile(QStringLiteral("Abrir"), QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"));
    if (arquivo.isEmpty())
        return;
    QImage imagem(arquivo, "JPEG");
    // An unreadable file is reported with its path, and the photo already stored stays as it was.
    if (imagem.isNull()) {
        ui::dialogs().error(QStringLiteral("Não foi possível ler a imagem: ") + arquivo);
        return;
    }
    // Stored as a bitmap, as the photo column has always held it.
    QByteArray bitmap;
    // The buffer writes straight into bitmap, which then holds the whole encoded image.
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "BMP");
    executaHandler([this, bitmap] { m_logica.defineFoto(bitmap); });
}

void CadPessoaForm::executa(core::TDados &dados, QWidget *dono)
{
    // Declared before the form, which keeps a reference to it, so it is destroyed last.
    registry::TfrmCadPessoa logica(dados);
    CadPessoaForm form(logica, dono);
    // Control returns here only after the window closes. cxSairClick then runs even after a save
    // or an exit that already called it, so that handler must tolerate being repeated.
    form.showModal();
    // However it closed, nothing is left half-edited on the shared dataset.
    logica.cxSairClick();
}

void CadPessoaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A window can be shown more than once, but FormShow must run only the first time. The flag is
    // set before the handler, so a show event arriving during it does not start it again.
    if (m_mostrado)
        return;
    m_mostrado = true;
    executaHandler([this] { m_logica.FormShow(); });
}

void CadPessoaForm::sincroniza()
{
    // The "mascara" property remembers the last mask taken from the logic. The first call finds no
    // mask and sets one; later calls skip the step until mascaraCnpj differs, so an unchanged mask
    // is not applied over the field again.
    if (m_cnpj->editMask().isEmpty() || m_cnpj->property("mascara").toString() != m_logica.mascaraCnpj) {
        m_cnpj->setEditMask(m_logica.mascaraCnpj);
        m_cnpj->setProperty("mascara", m_logica.mascaraCnpj);
    }
    if (m_rotuloNascimento)
        m_rotuloNascimento->setText(m_logica.rotuloNascimento);
    m_funcionario->setEnabled(m_logica.funcionarioHabilitado);
    // Values are shown after the mask is set, so the CPF/CNPJ appears under the mask that now
    // applies.
    m_ficha->mostra();
    m_fichaContato->mostra();
    m_linkFoto->showValue();
    // foco is a caption, looked up on both sheets. If it matches no control, the focus stays where
    // it is.
    if (QWidget *alvo = controle(m_logica.foco))
        alvo->setFocus();
}

void CadPessoaForm::gravar()
{
    // Both sheets are sent to their datasets first, so the save handler sees the latest typing
    // from the person and contact fields.
    m_ficha->grava();
    m_fichaContato->grava();
    bool fecha = false;
    // The logic's tab number and the visible tab are set together so that they agree when the
    // handler runs.
    m_logica.aba = 0;
    PageControl1->setCurrentIndex(0);
    // fecha is captured by reference and starts false, so the window stays open unless
    // cxGravarClick finishes and returns true.
    executaHandler([this, &fecha] { fecha = m_logica.cxGravarClick(); });
    if (fecha)
        done(QDialog::Accepted);
}

bool CadPessoaForm::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button counts. Returning true ends the event here, so the picture box does not
    // receive the release.
    if (watched == m_foto && event->type() == QEvent::MouseButtonRelease) {
        escolheFoto();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void CadPessoaForm::reject()
{
    // Covers closings that did not come from the exit button or Esc, such as the title bar's close
    // button, which QDialog turns into a reject.
    if (!m_saindo)
        m_logica.cxSairClick();
    ui::Form::reject();
}

bool CadPessoaForm::formKeyDown(QKeyEvent *event)
{
    // Shortcuts work only without Shift, Ctrl, Alt or Meta; the keypad flag does not count.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ui::Form::formKeyDown(event);
    const int key = event->key();
    if (key == Qt::Key_F5) {
        gravar();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Esc asks before leaving, while the exit button leaves at once. A "no" still returns
        // true, which keeps the base class from acting on the key.
        if (ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair da tela?"))) {
            m_saindo = true;
            m_logica.cxSairClick();
            done(QDialog::Rejected);
        }
        return true;
    }
    if (key == Qt::Key_F2) {
        // F2 depends on the focused field: on CPF/CNPJ it does what the company search button
        // does, and on CEP what the CEP button does. Elsewhere it falls through to the base class.
        QWidget *foco = focusWidget();
        if (foco == m_cnpj) {
            m_ficha->grava();
            executaHandler([this] { m_logica.BitBtn2Click(); });
            return true;
        }
        if (foco == controle(QStringLiteral("CEP"))) {
            m_ficha->grava();
            executaHandler([this] { m_logica.btnCEPClick(m_logica.pessoa().fieldByName(QStringLiteral("CEP")).asString()); });
            return true;
        }
    }
    return ui::Form::formKeyDown(event);
}

} // namespace registryui
