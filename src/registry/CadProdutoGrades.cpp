// The product screen's grids that follow the product row (variants, price lists, price history)
// and its picture: each grid row is written and committed on its own, apart from the product row.
#include "registry/CadProduto.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

#include <QBuffer>
#include <QImageReader>

namespace registry {

using base::Currency;
using core::campo;

// Gives the product's child queries their SQL and handlers, which the abre... methods need in
// place before they bind parameter P and open. Variant rows are committed by the query's own
// after-post and after-delete handlers, while price-list rows are written inside unitOfWork by
// gravarTabPreco and excluirTabPreco. The drop-down's choice reaches gravarTabPreco through
// tabelaEscolhida. The picture travels through imagem: mostraFoto and carregaImagem fill it, and
// guardaFoto turns it into the FOTO field of the product row.
void TFrmCadProduto::preparaGrades()
{
    qryGrade.setSql(QStringLiteral("select * from PRODUTO_GRADE where FK_PRODUTO = :P order by CODIGO"));
    qryGrade.setUpdateTable(QStringLiteral("PRODUTO_GRADE"));
    qryGrade.onNewRecord = [this](db::Dataset &d) {
        // The code is taken when the row is started, not when it is posted, so the row has its key
        // before the user types anything.
        campo(d, "CODIGO").setAsInteger(m_dados.Numerador(QStringLiteral("PRODUTO_GRADE"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
        campo(d, "FK_PRODUTO").setAsInteger(codigo());
        campo(d, "PRECO").setAsCurrency(Currency());
        campo(d, "PRECO_ATACADO").setAsCurrency(Currency());
    };
    qryGrade.fieldEvents(QStringLiteral("DESCRICAO")).onChange = [](db::Field &f) {
        const QString maiusculas = f.asString().toUpper();
        // Assigning only when the text differs ends any repeat of the event: "azul" becomes
        // "AZUL", and a second pass finds nothing to change.
        if (maiusculas != f.asString())
            f.setAsString(maiusculas);
    };
    qryGrade.afterPost = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
    qryGrade.afterDelete = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };

    qryTabPreco.setSql(QStringLiteral("select D.*, M.DESCRICAO TABELA_SL from TABELA_PRECO_PROD_DETALHE D "
                                      "left join TABELA_PRECO_PROD_MASTER M on M.CODIGO = D.FK_TAB_PRECO "
                                      "where D.FK_PRODUTO = :P order by D.CODIGO"));
    // The select joins two tables, so the one that receives the writes is named here; TABELA_SL
    // comes from the master table and is not a column of this one.
    qryTabPreco.setUpdateTable(QStringLiteral("TABELA_PRECO_PROD_DETALHE"));
    qryTabPreco.onNewRecord = [this](db::Dataset &d) {
        campo(d, "CODIGO").setAsInteger(
            m_dados.Numerador(QStringLiteral("TABELA_PRECO_PROD_DETALHE"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
        campo(d, "FK_PRODUTO").setAsInteger(codigo());
        campo(d, "VALOR").setAsCurrency(Currency());
        campo(d, "FATOR").setAsCurrency(Currency());
    };
    qryTabelas.setSql(QStringLiteral("select CODIGO, DESCRICAO from TABELA_PRECO_PROD_MASTER order by CODIGO"));
    qryTabelas.setReadOnly(true);

    qryUltimosPrecos.setSql(QStringLiteral("select CODIGO, FKPRODUTO, ULTIMO_PRECO, DT_ULTIMO_PRECO, USUARIO from PROD_ULTIMOS_PRECOS "
                                           "where FKPRODUTO = :P order by CODIGO"));
    qryUltimosPrecos.setReadOnly(true);
}

QStringList TFrmCadProduto::tamanhos()
{
    return {QStringLiteral("PP"), QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("G"), QStringLiteral("GG")};
}

void TFrmCadProduto::abreGrade()
{
    // A variant still being edited is posted before the query closes, so the typed row is written
    // and appears in the new read.
    if (core::editando(qryGrade))
        qryGrade.post();
    qryGrade.close();
    qryGrade.paramByName(QStringLiteral("P")).setAsInteger(codigo());
    qryGrade.open();
}

base::Currency TFrmCadProduto::totalGrade() { return qryGrade.active() ? qryGrade.sum(QStringLiteral("QTD")) : base::Currency(); }

void TFrmCadProduto::abreTabPreco()
{
    // The named lists are read again along with the product's rows, so the drop-down also offers
    // lists created since the last opening.
    core::reabre(qryTabelas);
    qryTabPreco.close();
    qryTabPreco.paramByName(QStringLiteral("P")).setAsInteger(codigo());
    qryTabPreco.open();
}

TFrmCadProduto::EstadoTabPreco TFrmCadProduto::estadoTabPreco() const
{
    // state() is consulted only for an open query; the result is derived on each call, so there is
    // no separate flag to keep in step with the grid.
    if (!qryTabPreco.active())
        return EstadoTabPreco::SemLinhas;
    switch (qryTabPreco.state()) {
    case db::DatasetState::Insert: return EstadoTabPreco::Incluindo;
    case db::DatasetState::Edit: return EstadoTabPreco::Editando;
    default: return EstadoTabPreco::Navegando;
    }
}

void TFrmCadProduto::novoTabPreco()
{
    // A row left half edited is discarded, not saved, before the new one is appended.
    cancelarTabPreco();
    qryTabPreco.append();
}

void TFrmCadProduto::editarTabPreco()
{
    // Cancelling first also matters for the empty test: an unsaved new row is gone before the rows
    // are looked at.
    cancelarTabPreco();
    if (qryTabPreco.isEmpty())
        return;
    qryTabPreco.edit();
    tabelaEscolhida = int(campo(qryTabPreco, "FK_TAB_PRECO").asInteger());
}

bool TFrmCadProduto::gravarTabPreco()
{
    if (!core::editando(qryTabPreco))
        return false;
    // Only a new row must have a list chosen; an edited row with no choice skips the block below
    // and keeps the list it already has.
    if (qryTabPreco.state() == db::DatasetState::Insert && tabelaEscolhida <= 0) {
        ui::dialogs().information(QStringLiteral("Selecione uma tabela de preço."));
        return false;
    }
    if (tabelaEscolhida > 0) {
        campo(qryTabPreco, "FK_TAB_PRECO").setAsInteger(tabelaEscolhida);
        QString nome;
        core::consulta(m_dados.Conexao, QStringLiteral("select DESCRICAO from TABELA_PRECO_PROD_MASTER where CODIGO = :C"),
                       {{QStringLiteral("C"), tabelaEscolhida}}, [&](db::Query &q) {
                           if (!q.isEmpty())
                               nome = q.field(0).asString();
                       });
        // The name is copied into the joined column by hand so that the grid shows the new list
        // without reopening the query.
        campo(qryTabPreco, "TABELA_SL").setAsString(nome);
    }
    db::unitOfWork(m_dados.Conexao, [&] { qryTabPreco.post(); });
    return true;
}

void TFrmCadProduto::excluirTabPreco()
{
    // During an edit or insert nothing is deleted; the user has to save or cancel that row first.
    if (core::editando(qryTabPreco) || !qryTabPreco.active() || qryTabPreco.isEmpty())
        return;
    db::unitOfWork(m_dados.Conexao, [&] { qryTabPreco.deleteRecord(); });
}

void TFrmCadProduto::cancelarTabPreco()
{
    if (core::editando(qryTabPreco))
        qryTabPreco.cancel();
}

void TFrmCadProduto::abreUltimosPrecos()
{
    qryUltimosPrecos.close();
    // The history is looked up by codigoGravado(), unlike the variants and price lists, which use
    // codigo().
    qryUltimosPrecos.paramByName(QStringLiteral("P")).setAsInteger(codigoGravado());
    qryUltimosPrecos.open();
}

void TFrmCadProduto::mostraFoto()
{
    const QByteArray foto = campo(qryProdutos, "FOTO").asBytes();
    // Bytes that cannot be decoded give a null image, just as an empty field does; guardaFoto then
    // leaves FOTO untouched.
    imagem = foto.isEmpty() ? QImage() : QImage::fromData(foto);
}

void TFrmCadProduto::guardaFoto()
{
    // The picture box's picture goes with the row as a bitmap; an empty box leaves what is stored.
    if (imagem.isNull())
        return;
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 has no alpha channel, so the stored bitmap is opaque whatever the format of the
    // picture in the box.
    imagem.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    campo(qryProdutos, "FOTO").setAsBytes(bmp);
}

bool TFrmCadProduto::carregaImagem(const QString &arquivo)
{
    if (!editando())
        return false;
    // Any picture format the library reads, though the usual file is a JPEG.
    QImageReader leitor(arquivo);
    // Applies the orientation recorded in the file, so a photo taken with the camera turned is
    // shown upright.
    leitor.setAutoTransform(true);
    const QImage lida = leitor.read();
    if (lida.isNull()) {
        ui::dialogs().warning(QStringLiteral("O arquivo escolhido não é uma imagem válida."));
        return false;
    }
    // Assigned only after a successful read, which keeps the previous picture when the file is
    // rejected.
    imagem = lida;
    return true;
}

} // namespace registry
