// The cash-register opening: the register claimed, the opening movement and the cash-book row
// written as one unit of work.
#include "checkout/AbreCaixa.h"

#include "checkout/LinhaCaixa.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace checkout {

using base::Currency;
using core::campo;

namespace {
const QString kErro = QStringLiteral("Erro ao abrir caixa!\r");
}

TfrmAbreCaixa::TfrmAbreCaixa(core::TDados &dados) : qryCaixa(dados.Conexao), m_dados(dados)
{
    qryCaixa.setSql(QStringLiteral("select CODIGO, DESCRICAO from CONTAS where TIPO = 'S' and "
                                   "(SITUACAO is null or SITUACAO = 'F') and ATIVO = 'S' order by DESCRICAO"));
    qryCaixa.setReadOnly(true);
}

void TfrmAbreCaixa::FormCreate()
{
    core::reabre(qryCaixa);
    if (qryCaixa.locate(QStringLiteral("CODIGO"), 2))
        cbCaixa = 2;
}

bool TfrmAbreCaixa::edtValorKeyPress(QChar tecla)
{
    return tecla.isDigit() || tecla == QLatin1Char(',') || tecla == QChar(8) || tecla == QChar(9) || tecla == QChar(13) ||
           tecla == QChar(27);
}

int TfrmAbreCaixa::ProximoLote(core::TDados &dados)
{
    // The sequence hands every opening its own number; a batch written without it (an older
    // program's) moves it past the highest batch in use.
    const auto gera = [&](qint64 passo) {
        return core::primeiroInteiro(dados.Conexao,
                                     QStringLiteral("select gen_id(GEN_CONTAS_MOVIMENTO_LOTE, %1) from RDB$DATABASE").arg(passo), {});
    };
    int lote = gera(1);
    const int maior = core::primeiroInteiro(
        dados.Conexao,
        QStringLiteral("select max(L) from (select max(LOTE) L from CONTAS_MOVIMENTO union all select max(LOTE) from CONTAS)"), {});
    if (lote <= maior)
        lote = gera(qint64(maior) + 1 - lote);
    return lote;
}

bool TfrmAbreCaixa::ConfirmaAbertura()
{
    // The order-entry form opens registers too: its orders take the register it opens.
    if (m_dados.tela != QLatin1String("PDV") && m_dados.tela != QLatin1String("PVENDA"))
        return false;
    if (cbCaixa.isNull() || cbCaixa.toString().trimmed().isEmpty() || !qryCaixa.locate(QStringLiteral("CODIGO"), cbCaixa)) {
        ui::dialogs().information(QStringLiteral("Selecione caixa!"));
        return false;
    }
    if (edtValor.trimmed().isEmpty())
        edtValor = QStringLiteral("0");
    const int caixa = cbCaixa.toInt();
    const QString descricao = campo(qryCaixa, "DESCRICAO").asString();
    try {
        const Currency valor = Currency::fromString(edtValor);
        // A pasted minus sign passes the key filter: a float below zero is no float.
        if (valor.isNegative())
            throw base::Error(QStringLiteral("Valor inválido!"));
        // Checked before anything is written: a register is never left open without its
        // opening posted.
        if (valor > Currency() && campo(m_dados.qryEmpresa, "ID_PLANO_ABERTURA").asInteger() <= 0)
            throw base::Error(QStringLiteral("Plano de contas não foi encontrado!"));
        int lote = 0;
        db::unitOfWork(m_dados.Conexao, [&] {
            lote = ProximoLote(m_dados);
            // The register is claimed only while it is still closed: of two terminals opening it at
            // once, the second finds it taken.
            const qint64 tomados = m_dados.Conexao.execSQL(
                QStringLiteral("update CONTAS set DATA_ABERTURA = CURRENT_DATE, SITUACAO = 'A', LOTE = :LOTE, ID_USUARIO = :ID "
                               "where CODIGO = :COD and SITUACAO is distinct from 'A'"),
                {{"LOTE", lote}, {"ID", m_dados.idUsuario}, {"COD", caixa}});
            if (tomados == 0)
                throw base::Error(QStringLiteral("O caixa ") + descricao + QStringLiteral(" já foi aberto em outro terminal!"));
            m_dados.InsereNumerado(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("CODIGO"), [&](int chave) {
                const QVariantMap linha{
                    {"CODIGO", chave},
                    {"ID_CONTA_CAIXA", caixa},
                    {"HISTORICO", QStringLiteral("ABERTURA DE CAIXA ")},
                    {"DATA", base::Clock::today()},
                    {"HORA", base::Clock::now().time()},
                    {"ENTRADA", QVariant::fromValue(valor)},
                    {"SAIDA", QVariant::fromValue(Currency())},
                    {"FKVENDA", 0},
                    {"LOTE", lote},
                    {"ID_USUARIO", m_dados.idUsuario},
                };
                m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CONTAS_MOVIMENTO"), linha), linha);
            });
            if (valor > Currency())
                LancaCaixaGeral(valor, descricao); // its post joins the opening's unit
        });
        m_dados.Lote = lote;
        m_dados.idCaixa = caixa;
    } catch (const base::Error &e) {
        if (m_dados.qryCaixa.active() && core::editando(m_dados.qryCaixa))
            m_dados.qryCaixa.cancel();
        ui::dialogs().error(kErro + e.message());
        return false;
    }
    return true;
}

void TfrmAbreCaixa::LancaCaixaGeral(const Currency &valor, const QString &descricao)
{
    const QVariant plano = campo(m_dados.qryEmpresa, "ID_PLANO_ABERTURA").value();
    QVariantMap linha = linhaCaixaGeral(m_dados);
    linha.insert(QStringLiteral("DOC"), QStringLiteral("ABRE"));
    linha.insert(QStringLiteral("ENTRADA"), QVariant::fromValue(Currency()));
    linha.insert(QStringLiteral("SAIDA"), QVariant::fromValue(valor));
    linha.insert(QStringLiteral("HISTORICO"), (QStringLiteral("ABERTURA DE CAIXA -") + descricao).left(50));
    linha.insert(QStringLiteral("FKPLANO"), plano);
    novaLinhaCaixa(m_dados);
    postaLinhaCaixa(m_dados, linha);
}

} // namespace checkout
