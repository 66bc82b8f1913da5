// Scale load files: products with a scale code into the scale make's files.
#include "registry/Balanca.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"

namespace registry {

using devices::LoadFileSaleKind;

// Turns the products that have a scale code into load files for the chosen scale model. The
// drop-down position selects the model, montaCarga fills the load from the database, and
// GerarArquivos writes it to the chosen folder while its progress callback updates the screen
// state. The products are not limited to the current company, but the sale type comes from that
// company's parameters and is the same for each item.
TfrmBalanca::TfrmBalanca(core::TDados &dados) : m_dados(dados) {}

// btnGerarClick casts the position in this list to devices::LoadFileModel, so the entries must
// keep the order of that enum.
QStringList TfrmBalanca::modelos()
{
    return {QStringLiteral("modFilizola"),   QStringLiteral("modToledo"),      QStringLiteral("modUrano"),
            QStringLiteral("modUranoS"),     QStringLiteral("modToledoMGV5"),  QStringLiteral("modToledoMGV6"),
            QStringLiteral("modToledoMGV7"), QStringLiteral("modUranoURF32"),  QStringLiteral("modRamuza"),
            QStringLiteral("modToledoMGV5Ver1"), QStringLiteral("modTriunfoRdc429")};
}

LoadFileSaleKind TfrmBalanca::tipoVenda()
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select TIPO_BALANCA from VENDAS_PARAMETROS where EMPRESA = :emp"));
    q.paramByName(QStringLiteral("emp")).setAsInteger(m_dados.idEmpresa);
    q.open();
    // A company without a parameters row gives an empty text and so ends at tpvPeso.
    const QString tipo = q.isEmpty() ? QString() : q.field(0).asString().trimmed();
    if (tipo == QLatin1String("2"))
        return LoadFileSaleKind::tpvUnidade;
    if (tipo == QLatin1String("3"))
        return LoadFileSaleKind::tpvEAN13;
    return LoadFileSaleKind::tpvPeso; // 1, and any other value: the item's default
}

void TfrmBalanca::montaCarga(devices::ScaleLoadFiles &carga)
{
    db::Query produtos(m_dados.Conexao);
    produtos.setReadOnly(true);
    produtos.setSql(QStringLiteral("select CODIGO, DESCRICAO, PR_VENDA, PRECO_PROMO_VAREJO, INICIO_PROMOCAO, FIM_PROMOCAO "
                                   "from PRODUTO where PREFIXO_BALANCA is not null and PREFIXO_BALANCA <> '' order by CODIGO"));
    produtos.open();
    const LoadFileSaleKind tipo = tipoVenda();
    const QDate hoje = base::Clock::today();
    // Drops the items of an earlier fill, so a second call does not double the load.
    carga.Produtos.clear();
    for (produtos.first(); !produtos.eof(); produtos.next()) {
        devices::ScaleLoadItem &item = carga.novoItem();
        item.ModeloEtiqueta = 1;
        item.Tipo = tipo;
        item.Setor.Codigo = 1;
        item.Setor.Descricao.clear();
        // The fields are read by position: these indexes must follow the column order of the
        // select.
        item.Codigo = produtos.field(0).asInteger();
        item.Descricao = produtos.field(1).asString();
        // The normal price is set first and replaced only by a running promotion: 9.90 becomes
        // 7.90 with a promotion price of 7.90, and stays 9.90 when that price is null.
        item.ValorVenda = produtos.field(2).asCurrency();
        const QDate inicio = produtos.field(4).asDate();
        const QDate fim = produtos.field(5).asDate();
        // Both days of the promotion count; a product without both dates has no promotion.
        if (inicio.isValid() && fim.isValid() && inicio <= hoje && hoje <= fim && !produtos.field(3).isNull())
            item.ValorVenda = produtos.field(3).asCurrency();
        item.Validade = 0;
    }
}

bool TfrmBalanca::btnGerarClick()
{
    try {
        devices::ScaleLoadFiles carga;
        // Checked before the cast below, which would accept a number that is no model.
        if (cbxModelo < 0 || cbxModelo >= modelos().size())
            throw base::Error(QStringLiteral("Modelo de balança inválido."));
        carga.setModelo(devices::LoadFileModel(cbxModelo));
        montaCarga(carga);
        carga.OnProgresso = [this](const QString &mensagem, int passo, int total) {
            status = mensagem;
            progressoMaximo = total;
            progresso = passo;
            if (repinta)
                repinta();
        };
        carga.GerarArquivos(edtDiretorio);
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Ocorreu o seguinte erro:\n") + e.message());
        return false;
    } catch (const std::exception &e) {
        ui::dialogs().error(QStringLiteral("Ocorreu o seguinte erro:\n") + QString::fromLocal8Bit(e.what()));
        return false;
    }
    // Reached only when nothing was thrown; both handlers return false before it.
    ui::dialogs().information(QStringLiteral("Arquivo gerado com sucesso!"));
    return true;
}

} // namespace registry
