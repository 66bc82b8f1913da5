// The vehicle registry with its trailers.
#include "transport/Veiculos.h"

#include "core/Dados.h"
#include "platform/dialogs/Dialogs.h"
#include "registry/Rotinas.h"

#include <QRegularExpression>

namespace transport {

using namespace Qt::StringLiterals;

namespace {
registry::Definicao definicaoVeiculos()
{
    registry::Definicao d;
    d.caption = u"Cadastro de Veículos"_s;
    d.componente = u"frmVeiculos"_s;
    d.menu = u"MnVeiculos"_s;
    d.direitos = false;
    d.tabela = u"VEICULOS_CAVALO"_s;
    d.campoChave = u"PLACA"_s;
    d.modelo = u"select * from veiculos_cavalo /*where*/"_s;
    // The plate is matched whole (filtro); the other columns by their start.
    d.colunas = {{u"PLACA"_s, u"Placa"_s, registry::Busca::Inicio, 90},
                 {u"DESCRICAO"_s, u"Descrição"_s, registry::Busca::Inicio, 300},
                 {u"RENAVAM"_s, u"RENAVAM"_s, registry::Busca::Inicio, 150},
                 {u"RNTC"_s, u"RNTC"_s, registry::Busca::Inicio, 110}};
    d.chave = registry::Chave::Digitada;
    d.campoNome = u"DESCRICAO"_s;
    d.msgNome = u"Digite o Descrição!"_s;
    d.relatorio = u"RelVeiculos.fr3"_s;
    d.datasetRelatorio = u"frxDBVeiculos"_s;
    d.escSaiDaLista = true;
    d.perguntaAoCancelar = u"Tem Certeza de que deseja sair do cadastro de Veículos?"_s;
    return d;
}

QString placaDe(db::Dataset &ds)
{
    return ds.fieldByName(u"PLACA"_s).asString().trimmed();
}
} // namespace

TfrmVeiculos::TfrmVeiculos(core::TDados &dados) : Cadastro(dados, dados.qryVeiculos_cavalo, definicaoVeiculos())
{
    // Moving in the list shows the trailers of the vehicle the cursor is on.
    m_scrollAnterior = dados.qryVeiculos_cavalo.afterScroll;
    dados.qryVeiculos_cavalo.afterScroll = [this](db::Dataset &d) {
        if (m_scrollAnterior)
            m_scrollAnterior(d);
        if (!editando())
            abreReboques();
    };
    // A stored vehicle shows the trailers stored with it.
    m_postAnterior = dados.qryVeiculos_cavalo.afterPost;
    dados.qryVeiculos_cavalo.afterPost = [this](db::Dataset &d) {
        if (m_postAnterior)
            m_postAnterior(d);
        abreReboques();
    };
}

TfrmVeiculos::~TfrmVeiculos()
{
    qryVeiculos_cavalo().afterScroll = m_scrollAnterior;
    qryVeiculos_cavalo().afterPost = m_postAnterior;
    // A screen closed in the middle of an edit keeps nothing of it.
    if (editando())
        qryVeiculos_cavalo().cancel();
    if (qryVeiculos_Reboque().state() == db::DatasetState::Edit || qryVeiculos_Reboque().state() == db::DatasetState::Insert)
        qryVeiculos_Reboque().cancel();
    if (dados().Conexao.hasPendingWork() && !dados().Conexao.insideGuard())
        dados().Conexao.rollback();
}

db::Query &TfrmVeiculos::qryVeiculos_cavalo() const
{
    return dados().qryVeiculos_cavalo;
}

db::Query &TfrmVeiculos::qryVeiculos_Reboque() const
{
    return dados().qryVeiculos_Reboque;
}

void TfrmVeiculos::FormShow()
{
    for (db::Query *q : {&dados().qryCidade, &dados().qryVeiculo_Carroceria, &dados().qryVeiculo_tipo}) {
        q->close();
        q->open();
    }
    Cadastro::FormShow();
    abreReboques();
}

void TfrmVeiculos::FormShowNovo()
{
    FormShow();
    novo();
}

db::Clause TfrmVeiculos::filtro(int c, const QString &t) const
{
    if (c == 0)
        return db::Clause(u" where PLACA = :busca"_s, {{u"busca"_s, t}});
    return Cadastro::filtro(c, t);
}

void TfrmVeiculos::abreReboques()
{
    db::Query &r = qryVeiculos_Reboque();
    r.close();
    const QString placa = qryVeiculos_cavalo().active() ? placaDe(qryVeiculos_cavalo()) : QString();
    // A vehicle without a plate has no trailers yet (an empty LIKE would match none anyway).
    r.paramByName(u"placa"_s).setAsString(placa.isEmpty() ? u"\x01"_s : placa);
    r.open();
}

void TfrmVeiculos::novoReboque()
{
    if (!editando())
        return;
    qryVeiculos_Reboque().append();
}

bool TfrmVeiculos::novo()
{
    return bbNovoClick();
}

bool TfrmVeiculos::alterar()
{
    return bbAlterarClick();
}

void TfrmVeiculos::novaLinha(db::Dataset &linha)
{
    linha.fieldByName(u"ATIVO"_s).setAsString(u"S"_s);
    m_placaInicial.clear();
    abreReboques();
}

void TfrmVeiculos::aoEditar(db::Dataset &linha)
{
    m_placaInicial = placaDe(linha);
    abreReboques();
}

bool TfrmVeiculos::placaValida(const QString &placa)
{
    static const QRegularExpression padrao(u"^[A-Z]{3}[0-9][A-Z0-9][0-9]{2}$"_s);
    return padrao.match(QString(placa).remove(u'-').trimmed().toUpper()).hasMatch();
}

bool TfrmVeiculos::reboquesConferidos()
{
    db::Query &r = qryVeiculos_Reboque();
    if (r.state() == db::DatasetState::Edit || r.state() == db::DatasetState::Insert) {
        // The trailer being typed goes with the vehicle.
        if (r.fieldByName(u"PLACA_CAVALO"_s).asString().trimmed().isEmpty())
            r.fieldByName(u"PLACA_CAVALO"_s).setAsString(placaDe(qryVeiculos_cavalo()));
        r.post();
    }
    for (int i = 0, placa = r.fieldIndex(u"PLACA"_s); r.active() && i < r.recordCount(); ++i) {
        const QString p = r.value(i, placa).toString().trimmed();
        if (!p.isEmpty() && !placaValida(p)) {
            ui::dialogs().information(u"Placa de reboque inválida: %1. Use o formato AAA9999 ou AAA9A99."_s.arg(p));
            foco = u"Reboques"_s;
            return false;
        }
    }
    return true;
}

bool TfrmVeiculos::confere(db::Dataset &linha)
{
    foco = u"Ativo"_s;
    const QString placa = placaDe(linha);
    if (placa.isEmpty()) {
        ui::dialogs().information(u"Digite a Placa!"_s);
        foco = u"Placa"_s;
        return false;
    }
    if (linha.fieldByName(u"DESCRICAO"_s).asString().trimmed().isEmpty()) {
        ui::dialogs().information(u"Digite o Descrição!"_s);
        foco = u"Descrição"_s;
        return false;
    }
    if (linha.state() == db::DatasetState::Insert && !placaValida(placa)) {
        ui::dialogs().information(u"Placa inválida: %1. Use o formato AAA9999 ou AAA9A99."_s.arg(placa));
        foco = u"Placa"_s;
        return false;
    }
    linha.fieldByName(u"PLACA"_s).setAsString(QString(placa).remove(u'-').toUpper());
    if (!reboquesConferidos())
        return false;
    // Trailers typed before the plate was changed follow the vehicle to its new plate; they are
    // written with the vehicle in the save's one unit of work.
    if (!m_placaInicial.isEmpty() && m_placaInicial != placaDe(linha))
        dados().Conexao.execSQL(u"update VEICULOS_REBOQUE set PLACA_CAVALO=:NOVA where PLACA_CAVALO=:ANTIGA"_s,
                                {{u"NOVA"_s, placaDe(linha)}, {u"ANTIGA"_s, m_placaInicial}});
    return true;
}

bool TfrmVeiculos::gravar()
{
    return btnGravarClick();
}

bool TfrmVeiculos::cancelar()
{
    db::Query &r = qryVeiculos_Reboque();
    const bool reboqueEditando = r.state() == db::DatasetState::Edit || r.state() == db::DatasetState::Insert;
    if (!editando() && !reboqueEditando) {
        pagina = Lista;
        foco = u"edtLoc"_s;
        return true;
    }
    if (!btnCancelarClick())
        return false;
    if (reboqueEditando)
        r.cancel();
    // The trailer rows the grid stored during this edit are given back with it: nothing else is
    // pending on the connection, since every other action commits its own unit.
    if (dados().Conexao.hasPendingWork() && !dados().Conexao.insideGuard())
        dados().Conexao.rollback();
    abreReboques();
    return true;
}

} // namespace transport
