// The vehicle registry's window.
#include "transport/ui/VeiculosForm.h"

#include "transport/Veiculos.h"
#include "transport/ui/RemetenteForm.h"

#include "core/Dados.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>

namespace transportui {

using namespace Qt::StringLiterals;
using registryui::CampoEditor;
using T = registryui::CampoEditor::Tipo;

namespace {
// Shows the vehicle registry with an editable trailer grid inside the record page. The constructor
// builds the fields, binds the grid to the logic's trailer query and takes over the cancel button,
// so that button and Esc both end in the logic's cancel. The first show loads the logic's data,
// and a request for a new vehicle waits until that is done. Callers prepare the logic with
// FormCreate before the window is built over it, and it must outlive the window.
QVector<CampoEditor> camposVeiculo(core::TDados &dados)
{
    CampoEditor uf(u"UF"_s, u"UF"_s, T::Escolha);
    uf.opcoes = estados();
    CampoEditor tipo(u"TIPO"_s, u"Tipo"_s, T::Consulta);
    // The field keeps a pointer into dados, so dados must outlive the window.
    tipo.lista = &dados.qryVeiculo_tipo;
    CampoEditor carroceria(u"CARROCERIA"_s, u"Carroceria"_s, T::Consulta);
    carroceria.lista = &dados.qryVeiculo_Carroceria;
    // The city of licensing is stored by its name, chosen among the cities with their states.
    CampoEditor cidade(u"MUNICIPIO"_s, u"Cidade"_s, T::Escolha);
    db::Query &cidades = dados.qryCidade;
    // Reopened so that the city list is read afresh each time a window is built.
    cidades.close();
    cidades.open();
    const int descricao = cidades.fieldIndex(u"DESCRICAO"_s), estado = cidades.fieldIndex(u"UF"_s);
    for (int i = 0; i < cidades.recordCount(); ++i) {
        const QString nome = cidades.value(i, descricao).toString();
        // A row SANTOS with UF SP is offered as "SANTOS - SP" but stores "SANTOS"; the state has
        // its own field below.
        cidade.opcoes.append({nome + u" - "_s + cidades.value(i, estado).toString(), nome});
    }
    return {{u"DESCRICAO"_s, u"Descrição"_s, T::Texto, 30},
            {u"ATIVO"_s, u"Ativo"_s, T::Check},
            {u"PLACA"_s, u"Placa"_s, T::Texto, 8},
            {u"RENAVAM"_s, u"RENAVAM"_s, T::Texto, 20},
            {u"RNTC"_s, u"RNTC"_s, T::Texto, 8},
            {u"TARA"_s, u"Tara"_s, T::Numero},
            cidade,
            uf,
            {u"PESO"_s, u"Peso"_s, T::Numero},
            tipo,
            carroceria};
}

registryui::Botoes botoesVeiculo()
{
    registryui::Botoes b;
    // Only the exit caption is set here; the other captions keep their defaults.
    b.sair = u"Esc | Sair"_s;
    return b;
}
} // namespace

VeiculosForm::VeiculosForm(transport::TfrmVeiculos &logica, QWidget *parent)
    : CadastroForm(logica, camposVeiculo(logica.dados()), botoesVeiculo(), parent), m_veiculos(logica)
{
    setWindowTitle(u"Cadastro de Veículos"_s);
    selecaoEmNegrito();
    // The source must exist before the model that is built over it.
    m_fonteReboques = std::make_unique<ui::DataSource>(logica.qryVeiculos_Reboque());
    auto *grupo = new QGroupBox(u"Reboques"_s, this);
    grupo->setObjectName(u"Reboques"_s);
    gridReboques = new ui::Grid(grupo);
    gridReboques->setObjectName(u"gridReboques"_s);
    auto *modelo = new ui::DatasetModel(*m_fonteReboques, this);
    // Editing is enabled both here in the model and below in the grid.
    modelo->setReadOnly(false);
    gridReboques->setDatasetModel(modelo);
    gridReboques->setColumns({ui::GridColumn(u"PLACA"_s, u"Placa"_s, 80), ui::GridColumn(u"MUNICIPIO"_s, u"Município"_s, 140),
                              ui::GridColumn(u"UF"_s, u"UF"_s, 40), ui::GridColumn(u"RNTC"_s, u"RNTC"_s, 80),
                              ui::GridColumn(u"RENAVAM"_s, u"RENAVAM"_s, 110), ui::GridColumn(u"PESO"_s, u"Peso"_s, 70),
                              ui::GridColumn(u"TARA"_s, u"Tara"_s, 70), ui::GridColumn(u"CARROCERIA"_s, u"Carroceria"_s, 80)});
    gridReboques->setReadOnly(false);
    btnNovoReboque = new QPushButton(u"Novo Reboque"_s, grupo);
    btnNovoReboque->setObjectName(u"btnNovoReboque"_s);
    connect(btnNovoReboque, &QPushButton::clicked, this, [this] {
        executaHandler([this] { m_veiculos.novoReboque(); });
        // Focus moves from the button to the grid, so the user can go on to the trailer's cells.
        gridReboques->setFocus();
    });
    auto *layoutGrupo = new QVBoxLayout(grupo);
    layoutGrupo->addWidget(gridReboques, 1);
    layoutGrupo->addWidget(btnNovoReboque, 0, Qt::AlignLeft);
    if (auto *layout = qobject_cast<QBoxLayout *>(PageControl1->widget(registry::Cadastro::Editor)->layout()))
        layout->insertWidget(1, grupo, 1);
    // The cancel gives the trailers' rows back with the vehicle's changes.
    btnCancelar->disconnect();
    // The disconnect above drops every connection of this button, the base window's included;
    // without it a click would also run the base's handler.
    connect(btnCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
}

// Defaulted here because the header only forward-declares ui::DataSource, and unique_ptr needs the
// complete type to delete it.
VeiculosForm::~VeiculosForm() = default;

void VeiculosForm::cancelar()
{
    executaHandler([this] { m_veiculos.cancelar(); });
}

void VeiculosForm::showEvent(QShowEvent *event)
{
    // The flag is read and set before the base runs, so showing the window again does not repeat
    // FormShow.
    const bool primeira = !m_mostrada;
    m_mostrada = true;
    CadastroForm::showEvent(event);
    // The reference lists and the first vehicle's trailers, once the list is on screen.
    if (primeira)
        executaHandler([this] { m_veiculos.FormShow(); });
    if (m_abreNovo) {
        // Cleared before the call, so a later show does not start another vehicle. Coming after
        // FormShow, the new record opens with the logic's data already loaded.
        m_abreNovo = false;
        executaHandler([this] { m_veiculos.novo(); });
    }
}

bool VeiculosForm::formKeyDown(QKeyEvent *event)
{
    // Esc cancels only on the record page; on another page the base decides. The keypad flag is
    // ignored, but Esc with Shift, Ctrl or Alt goes to the base.
    if (m_veiculos.pagina == registry::Cadastro::Editor && event->key() == Qt::Key_Escape &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        cancelar();
        return true;
    }
    return CadastroForm::formKeyDown(event);
}

void VeiculosForm::executa(core::TDados &dados, ui::Telas &telas)
{
    transport::TfrmVeiculos logica(dados);
    logica.FormCreate();
    VeiculosForm form(logica, telas.dono());
    telas.modal(form);
}

void VeiculosForm::executaNovo(core::TDados &dados, ui::Telas &telas)
{
    transport::TfrmVeiculos logica(dados);
    logica.FormCreate();
    VeiculosForm form(logica, telas.dono());
    // Must be set before the modal call, since showEvent reads it.
    form.m_abreNovo = true;
    telas.modal(form);
}

} // namespace transportui
