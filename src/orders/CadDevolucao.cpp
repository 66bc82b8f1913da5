// The sale return editor. Only finalised returns count as returned: an open return reserves
// nothing, so its quantities are checked again when it is finalised, and the sale lines'
// QTD_DEVOLVIDA is written then, in the same unit as the stock and the money.
#include "orders/CadDevolucao.h"

#include "orders/BuscaLista.h"
#include "orders/TrocaPDV.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace orders {

using base::Currency;
using core::campo;

namespace {

// Edits one sale return and, on finalising, turns it into stock, receivable or cash movements.
// ImportarVenda copies the returnable lines of a finalised sale with quantity zero, gravaLinha and
// excluiLinha change them, and Finalizar applies the result. The lines live in the database, not
// in memory: each edit writes them, recomputes the header total in the same unit of work and
// reopens qryItens. codigo is the shared key, 0 until gravaCabecalho has inserted the header, so
// the lines need that call first. Finalizar relies on baixaEstoqueEQuantidades, then on
// estornaParcelas or devolveDinheiro according to tipo.
const QString kSemItens = QStringLiteral("Informe os Itens da Devolução!");
const QString kQtdMaior = QStringLiteral("Quantidade Devolvida não pode ser maior que Quantidade");

// What the sale line's finalised returns took, other returns than `devolucao`.
const char *const kDevolvidoEmOutras =
    "select coalesce(sum(D.QTD), 0) S from DEVOLUCAO_DETALHE D join DEVOLUCAO_MASTER M on M.CODIGO = D.FK_DEVOLUCAO "
    "where D.FK_DEVOLUCAO_ITEM = :ITEM and M.SITUACAO = 'F' and M.CODIGO <> :DEV";

} // namespace

// Passes the same quantity to the product, grade and composition updates. It opens no unit of
// work, so a caller that needs the three to succeed or fail together has to provide one, as
// Finalizar does.
void entradaEstoque(core::TDMEstoque &estoque, int produto, int grade, const Currency &qtd)
{
    estoque.AtualizaEstoque(produto, qtd, Currency(), QStringLiteral("E"), QStringLiteral("R"));
    estoque.AtualizaGrade(produto, grade, qtd, QStringLiteral("E"), Currency());
    estoque.AtualizaComposicao(produto, qtd, Currency(), QStringLiteral("E"), QStringLiteral("R"));
}

// The grid's query is read-only because changes go through gravaLinha and excluiLinha, which check
// them and keep the header total in step. The left join keeps a line in the list even when its
// product row is missing.
TfrmCadDevolucao::TfrmCadDevolucao(core::TDados &dados, core::TDMEstoque &estoque)
    : qryItens(dados.Conexao), m_dados(dados), m_estoque(estoque)
{
    qryItens.setSql(QStringLiteral("select D.CODIGO, D.ITEM, D.FK_PRODUTO, P.DESCRICAO PRODUTO, D.PRECO, D.QTD_VENDIDA, D.QTD, D.TOTAL, "
                                   "D.FK_DEVOLUCAO_ITEM, D.FK_GRADE from DEVOLUCAO_DETALHE D left join PRODUTO P on P.CODIGO = D.FK_PRODUTO "
                                   "where D.FK_DEVOLUCAO = :DEV order by D.ITEM, D.CODIGO"));
    qryItens.setReadOnly(true);
}

TfrmCadDevolucao::~TfrmCadDevolucao() = default;

// Any state other than F or C reads as open, an empty one included.
QString TfrmCadDevolucao::situacaoTexto(const QString &s)
{
    if (s == QLatin1String("F"))
        return QStringLiteral("FECHADA");
    if (s == QLatin1String("C"))
        return QStringLiteral("CANCELADA");
    return QStringLiteral("ABERTO");
}

// No row is written here: codigo 0 makes the next gravaCabecalho insert one, and until then
// qryItens runs with DEV 0.
void TfrmCadDevolucao::novo()
{
    codigo = 0;
    situacao = QStringLiteral("A");
    data = base::Clock::today();
    total = Currency();
    fkEmpresa = m_dados.idEmpresa;
    somenteLeitura = false;
    btnGravarHabilitado = btnFinalizarHabilitado = btnImportarHabilitado = true;
    reabreItens();
}

bool TfrmCadDevolucao::abre(int codigoDevolucao, bool visualizar)
{
    const QVariantMap m = core::linha(m_dados.Conexao, QStringLiteral("select * from DEVOLUCAO_MASTER where CODIGO = :C"),
                                      {{"C", codigoDevolucao}});
    // A missing return leaves the editor's fields as they were.
    if (m.isEmpty())
        return false;
    codigo = codigoDevolucao;
    fkVenda = m.value(QStringLiteral("FK_VENDA")).toInt();
    edtVenda = fkVenda > 0 ? QString::number(fkVenda) : QString();
    fkCliente = m.value(QStringLiteral("FK_CLIENTE")).toInt();
    fkVendedor = m.value(QStringLiteral("FK_VENDEDOR")).toInt();
    fkEmpresa = m.value(QStringLiteral("FKEMPRESA")).toInt();
    data = m.value(QStringLiteral("DATA")).toDate();
    obs = m.value(QStringLiteral("OBS")).toString();
    tipo = m.value(QStringLiteral("TIPO_DEVOLUCAO")).toString();
    situacao = m.value(QStringLiteral("SITUACAO")).toString();
    total = moeda(m.value(QStringLiteral("TOTAL")));
    // Two separate locks: somenteLeitura stops gravaLinha and excluiLinha, the three flags stop
    // the button handlers.
    somenteLeitura = visualizar;
    btnGravarHabilitado = btnFinalizarHabilitado = btnImportarHabilitado = !visualizar;
    leNomes();
    reabreItens();
    return true;
}

// A key without a row gives an empty map and so an empty name, which also clears the name of a
// previous return or sale.
void TfrmCadDevolucao::leNomes()
{
    cliente = core::linha(m_dados.Conexao, QStringLiteral("select RAZAO from PESSOA where CODIGO = :C"), {{"C", fkCliente}})
                  .value(QStringLiteral("RAZAO")).toString();
    vendedor = core::linha(m_dados.Conexao, QStringLiteral("select NOME from VENDEDORES where CODIGO = :C"), {{"C", fkVendedor}})
                   .value(QStringLiteral("NOME")).toString();
}

// The rows are changed by direct SQL, so the query must be closed and opened again to show them. A
// positive posicionaEm puts the cursor back on that line's CODIGO; after a deletion there is none
// to return to.
void TfrmCadDevolucao::reabreItens(int posicionaEm)
{
    qryItens.close();
    qryItens.paramByName(QStringLiteral("DEV")).setAsInteger(codigo);
    qryItens.open();
    if (posicionaEm > 0)
        qryItens.locate(QStringLiteral("CODIGO"), posicionaEm);
}

// Updates the header when codigo is set and inserts it otherwise, storing the new key in codigo
// for the line statements. Sale, customer and seller keys of zero go in as null.
void TfrmCadDevolucao::gravaCabecalho()
{
    QVariantMap v{{QStringLiteral("FK_VENDA"), fkVenda > 0 ? QVariant(fkVenda) : QVariant()},
                  {QStringLiteral("FK_CLIENTE"), fkCliente > 0 ? QVariant(fkCliente) : QVariant()},
                  {QStringLiteral("FK_VENDEDOR"), fkVendedor > 0 ? QVariant(fkVendedor) : QVariant()},
                  {QStringLiteral("FKEMPRESA"), fkEmpresa},
                  {QStringLiteral("DATA"), data},
                  {QStringLiteral("OBS"), obs.left(50)},
                  {QStringLiteral("TIPO_DEVOLUCAO"), tipo.trimmed().isEmpty() ? QVariant() : QVariant(tipo)},
                  {QStringLiteral("TOTAL"), QVariant::fromValue(total)}};
    // The update leaves SITUACAO alone: Finalizar changes it by its own guarded statement.
    if (codigo > 0) {
        v.insert(QStringLiteral("CODIGO"), codigo);
        m_dados.Conexao.execSQL(QStringLiteral("update DEVOLUCAO_MASTER set FK_VENDA = :FK_VENDA, FK_CLIENTE = :FK_CLIENTE, "
                                               "FK_VENDEDOR = :FK_VENDEDOR, FKEMPRESA = :FKEMPRESA, DATA = :DATA, OBS = :OBS, "
                                               "TIPO_DEVOLUCAO = :TIPO_DEVOLUCAO, TOTAL = :TOTAL where CODIGO = :CODIGO"),
                                v);
        return;
    }
    v.insert(QStringLiteral("SITUACAO"), QStringLiteral("A"));
    codigo = m_dados.InsereNumerado(QStringLiteral("DEVOLUCAO_MASTER"), QStringLiteral("CODIGO"), [&](int chave) {
        QVariantMap linha = v;
        linha.insert(QStringLiteral("CODIGO"), chave);
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("DEVOLUCAO_MASTER"), linha), linha);
    });
}

Currency TfrmCadDevolucao::totalDasLinhas()
{
    return moeda(core::linha(m_dados.Conexao, QStringLiteral("select coalesce(sum(TOTAL), 0) T from DEVOLUCAO_DETALHE where FK_DEVOLUCAO = :D"),
                             {{"D", codigo}})
                     .value(QStringLiteral("T")));
}

void TfrmCadDevolucao::recalculaTotal()
{
    total = totalDasLinhas();
    m_dados.Conexao.execSQL(QStringLiteral("update DEVOLUCAO_MASTER set TOTAL = :T where CODIGO = :C"),
                            {{"T", QVariant::fromValue(total)}, {"C", codigo}});
}

void TfrmCadDevolucao::btnImportarClick()
{
    if (!btnImportarHabilitado)
        return;
    const QString texto = edtVenda.trimmed();
    if (texto.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o número da venda"));
        return;
    }
    bool ok = false;
    const int venda = texto.toInt(&ok);
    // Text such as "12a", zero and negative numbers get the same answer as a sale that does not
    // exist.
    if (!ok || venda <= 0) {
        ui::dialogs().information(QStringLiteral("Venda não encontrada ou não está  Finalizada!"));
        return;
    }
    ImportarVenda(venda);
}

void TfrmCadDevolucao::ImportarVenda(int venda)
{
    const Desabilitado enquanto(btnImportarHabilitado);
    edtVenda = QString::number(venda);
    const QVariantMap m = core::linha(m_dados.Conexao,
                                      QStringLiteral("select ID_CLIENTE, FK_VENDEDOR, FKEMPRESA from VENDAS_MASTER where CODIGO = :V and SITUACAO = 'F'"),
                                      {{"V", venda}});
    if (m.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Venda não encontrada ou não está  Finalizada!"));
        return;
    }
    // A line cancelled on its own was never sold; a line with no remainder recorded is whole.
    const QString linhasVendidas = QStringLiteral(" from VENDAS_DETALHE where FKVENDA = :V and coalesce(SITUACAO, '') <> 'C' "
                                                  "and coalesce(QTD_RESTANTE, QTD) > 0");
    // Sums what can still go back: a line of 5 with 2 returned counts 3. QTD_DEVOLVIDA is written
    // when a return is finalised, so quantities in open returns do not reduce the balance.
    const Currency saldo = moeda(core::linha(m_dados.Conexao,
                                             QStringLiteral("select coalesce(sum(QTD - coalesce(QTD_DEVOLVIDA, 0)), 0) S") + linhasVendidas,
                                             {{"V", venda}})
                                     .value(QStringLiteral("S")));
    if (saldo <= Currency()) {
        ui::dialogs().information(QStringLiteral("Venda já foi devolvida integralmente!"));
        return;
    }
    db::unitOfWork(m_dados.Conexao, [&] {
        fkVenda = venda;
        fkCliente = m.value(QStringLiteral("ID_CLIENTE")).toInt();
        fkVendedor = m.value(QStringLiteral("FK_VENDEDOR")).toInt();
        fkEmpresa = m.value(QStringLiteral("FKEMPRESA")).toInt();
        // The header comes first because the lines below need its codigo, which a new return gets
        // only here.
        gravaCabecalho();
        // Lines of another sale imported before into this return go.
        m_dados.Conexao.execSQL(QStringLiteral("delete from DEVOLUCAO_DETALHE where FK_DEVOLUCAO = :D and FK_DEVOLUCAO_ITEM not in "
                                               "(select CODIGO from VENDAS_DETALHE where FKVENDA = :V)"),
                                {{"D", codigo}, {"V", venda}});
        core::consulta(m_dados.Conexao,
                       QStringLiteral("select CODIGO, ITEM, ID_PRODUTO, FK_GRADE, QTD, coalesce(QTD_DEVOLVIDA, 0) DEVOLVIDA, TOTAL") +
                           linhasVendidas + QStringLiteral(" and QTD - coalesce(QTD_DEVOLVIDA, 0) > 0 order by ITEM, CODIGO"),
                       {{"V", venda}}, [&](db::Query &q) {
                           for (q.first(); !q.eof(); q.next()) {
                               const Currency qtd = campo(q, "QTD").asCurrency();
                               // QTD_VENDIDA holds what is still returnable, not what was sold: 5
                               // sold with 2 returned gives 3, the limit gravaLinha enforces.
                               // PRECO is the unit price worked out from the line's total, so
                               // 45.00 for 4 units gives 11.25. QTD starts at zero, leaving the
                               // user to say what comes back.
                               QVariantMap l{{QStringLiteral("FK_PRODUTO"), campo(q, "ID_PRODUTO").asInteger()},
                                             {QStringLiteral("FK_DEVOLUCAO"), codigo},
                                             {QStringLiteral("QTD"), QVariant::fromValue(Currency())},
                                             {QStringLiteral("QTD_VENDIDA"), QVariant::fromValue(qtd - campo(q, "DEVOLVIDA").asCurrency())},
                                             {QStringLiteral("PRECO"), QVariant::fromValue((campo(q, "TOTAL").asCurrency() / qtd).round(2))},
                                             {QStringLiteral("TOTAL"), QVariant::fromValue(Currency())},
                                             {QStringLiteral("FK_DEVOLUCAO_ITEM"), campo(q, "CODIGO").asInteger()},
                                             {QStringLiteral("ITEM"), campo(q, "ITEM").asInteger()},
                                             {QStringLiteral("FK_GRADE"), campo(q, "FK_GRADE").asInteger()}};
                               // The sale line's key identifies the row, so importing the same
                               // sale again refreshes the existing line, with its typed quantity
                               // back at zero, and only a line not yet present is inserted.
                               const qint64 n = m_dados.Conexao.execSQL(
                                   QStringLiteral("update DEVOLUCAO_DETALHE set FK_PRODUTO = :FK_PRODUTO, QTD = :QTD, QTD_VENDIDA = :QTD_VENDIDA, "
                                                  "PRECO = :PRECO, TOTAL = :TOTAL, ITEM = :ITEM, FK_GRADE = :FK_GRADE "
                                                  "where FK_DEVOLUCAO = :FK_DEVOLUCAO and FK_DEVOLUCAO_ITEM = :FK_DEVOLUCAO_ITEM"),
                                   l);
                               if (n == 0)
                                   m_dados.InsereNumerado(QStringLiteral("DEVOLUCAO_DETALHE"), QStringLiteral("CODIGO"), [&](int chave) {
                                       QVariantMap nova = l;
                                       nova.insert(QStringLiteral("CODIGO"), chave);
                                       m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("DEVOLUCAO_DETALHE"), nova), nova);
                                   });
                           }
                       });
        recalculaTotal();
    });
    leNomes();
    reabreItens();
}

// Returns false whenever nothing was stored. A refused value reopens the list on the same line, so
// the grid shows the stored quantity and price again instead of the typed ones.
bool TfrmCadDevolucao::gravaLinha(int linha, const Currency &qtd, const Currency &preco)
{
    if (somenteLeitura)
        return false;
    // The lookup also asks for this return's codigo, so a line of another return is refused, and
    // the update below can go by CODIGO alone.
    const QVariantMap l = core::linha(m_dados.Conexao, QStringLiteral("select QTD_VENDIDA from DEVOLUCAO_DETALHE where CODIGO = :C and FK_DEVOLUCAO = :D"),
                                      {{"C", linha}, {"D", codigo}});
    if (l.isEmpty())
        return false;
    if (qtd > moeda(l.value(QStringLiteral("QTD_VENDIDA")))) {
        ui::dialogs().error(kQtdMaior);
        reabreItens(linha);
        return false;
    }
    if (qtd < Currency() || preco < Currency()) {
        ui::dialogs().error(QStringLiteral("Informe um valor maior ou igual a zero!"));
        reabreItens(linha);
        return false;
    }
    db::unitOfWork(m_dados.Conexao, [&] {
        // The line total is rounded to cents: 0.333 at 10.00 gives 3.33.
        m_dados.Conexao.execSQL(QStringLiteral("update DEVOLUCAO_DETALHE set QTD = :Q, PRECO = :P, TOTAL = :T where CODIGO = :C"),
                                {{"Q", QVariant::fromValue(qtd)}, {"P", QVariant::fromValue(preco)},
                                 {"T", QVariant::fromValue((preco * qtd).round(2))}, {"C", linha}});
        recalculaTotal();
    });
    reabreItens(linha);
    return true;
}

// The total is recomputed with the deletion in one unit of work, so the header does not keep the
// value of a line that is gone.
void TfrmCadDevolucao::excluiLinha(int linha)
{
    if (somenteLeitura || linha <= 0)
        return;
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("delete from DEVOLUCAO_DETALHE where CODIGO = :C and FK_DEVOLUCAO = :D"),
                                {{"C", linha}, {"D", codigo}});
        recalculaTotal();
    });
    reabreItens();
}

// Lets the user pick a sale in TfrmTrocaPDV. mostraTroca is the hook that shows it; without one
// the choice is read straight after FormShow. No choice leaves the return as it is.
void TfrmCadDevolucao::PesqProduto()
{
    TfrmTrocaPDV troca(m_dados);
    troca.FormShow();
    if (mostraTroca)
        mostraTroca(troca);
    if (troca.vendaEscolhida > 0)
        ImportarVenda(troca.vendaEscolhida);
}

void TfrmCadDevolucao::Gravar()
{
    if (!btnGravarHabilitado)
        return;
    const Desabilitado enquanto(btnGravarHabilitado);
    if (codigo <= 0 || qryItens.isEmpty()) {
        ui::dialogs().information(kSemItens);
        return;
    }
    db::unitOfWork(m_dados.Conexao, [&] { gravaCabecalho(); });
    ui::dialogs().information(QStringLiteral("Devolução salva com sucesso!"));
}

void TfrmCadDevolucao::Sair()
{
    if (ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair da tela?"), QStringLiteral("Confirmação")))
        fechar = true;
}

// Returns the cash of the sale that can still be refunded. With 100.00 paid in cash, 20.00 change
// and 30.00 refunded by an earlier return, 50.00 is left. pagoEmDinheiro looks at the payment
// before those refunds, so a sale whose cash is all refunded is reported as exceeding the amount
// rather than as not paid in cash.
Currency TfrmCadDevolucao::dinheiroDisponivel(bool &pagoEmDinheiro)
{
    const QVariantMap v = core::linha(m_dados.Conexao, QStringLiteral("select coalesce(DINHEIRO, 0) - coalesce(TROCO, 0) PAGO from VENDAS_MASTER where CODIGO = :V"),
                                      {{"V", fkVenda}});
    const Currency pago = moeda(v.value(QStringLiteral("PAGO")));
    pagoEmDinheiro = pago > Currency();
    // Earlier refunds of the same sale already gave part of the cash back.
    const Currency devolvido = moeda(core::linha(m_dados.Conexao,
                                                 QStringLiteral("select coalesce(sum(C.SAIDA), 0) S from CAIXA C join DEVOLUCAO_MASTER M on "
                                                                "M.CODIGO = C.FK_DEVOLUCAO where C.TIPO_MOVIMENTO = 'DE' and M.FK_VENDA = :V "
                                                                "and M.CODIGO <> :D"),
                                                 {{"V", fkVenda}, {"D", codigo}})
                                         .value(QStringLiteral("S")));
    return pago - devolvido;
}

// Runs before the unit of work and compares against total, which Finalizar has just recomputed. A
// tipo other than the two tested here passes.
bool TfrmCadDevolucao::confereFinanceiro()
{
    if (tipo == kEstornaParcela &&
        !core::existe(m_dados.Conexao, QStringLiteral("select 1 from CRECEBER where FK_VENDA = :V"), {{"V", fkVenda}})) {
        ui::dialogs().information(QStringLiteral("Não existe Lançamento em Contas a Receber p/ esta Venda!"));
        return false;
    }
    if (tipo == kDevolveDinheiro) {
        bool pagoEmDinheiro = false;
        const Currency disponivel = dinheiroDisponivel(pagoEmDinheiro);
        if (!pagoEmDinheiro) {
            ui::dialogs().error(QStringLiteral("Venda não foi feita em Dinheiro!"));
            return false;
        }
        if (total > disponivel) {
            ui::dialogs().error(QStringLiteral("Valor devolvido maior do que o valor pago em dinheiro R$") +
                                base::formatFloat(QStringLiteral(",0.00"), disponivel));
            return false;
        }
    }
    return true;
}

void TfrmCadDevolucao::Finalizar()
{
    if (!btnFinalizarHabilitado)
        return;
    if (codigo <= 0 || qryItens.isEmpty()) {
        ui::dialogs().information(kSemItens);
        return;
    }
    if (tipo.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Selecione o Tipo de Devolução!"));
        return;
    }
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que FINALIZAR DEVOLUÇÃO?"), QStringLiteral("Confirmação")))
        return;
    total = totalDasLinhas(); // what the grid holds, for the checks below
    if (!confereFinanceiro())
        return;
    const Desabilitado enquanto(btnFinalizarHabilitado);
    // Stock, money, state and the sale's returned quantities: all of it or none of it, so that a
    // failure never leaves the goods back without the money step, nor a second finalising that
    // puts them back twice.
    db::unitOfWork(m_dados.Conexao, [&] {
        gravaCabecalho();
        // The SITUACAO condition lets one finalising through: a return that is no longer A changes
        // no row, and the error undoes the header write too. It runs before the stock step, so
        // goods are not moved for a return already closed.
        if (m_dados.Conexao.execSQL(QStringLiteral("update DEVOLUCAO_MASTER set SITUACAO = 'F' where CODIGO = :C and SITUACAO = 'A'"),
                                    {{"C", codigo}}) != 1)
            throw base::Error(QStringLiteral("A devolução já foi finalizada ou cancelada em outro terminal."));
        baixaEstoqueEQuantidades();
        if (tipo == kEstornaParcela)
            estornaParcelas();
        else if (tipo == kDevolveDinheiro)
            devolveDinheiro();
        // Zero lines go last because estornaParcelas still needs them. With one line at 2 of 2 and
        // another at 0 of 3, its sum is -3 and the return is partial; without the second line the
        // sum would be 0 and it would pass for a full one.
        m_dados.Conexao.execSQL(QStringLiteral("delete from DEVOLUCAO_DETALHE where FK_DEVOLUCAO = :D and coalesce(QTD, 0) = 0"), {{"D", codigo}});
    });
    // Reached only after the unit of work succeeded; an error leaves fechar and situacao
    // unchanged.
    situacao = QStringLiteral("F");
    fechar = true;
}

// Puts each returned quantity back in stock and records it on the sale line. It reads only rows
// above zero, and it depends on Finalizar's unit of work: a line that fails the check undoes the
// lines handled before it.
void TfrmCadDevolucao::baixaEstoqueEQuantidades()
{
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select D.FK_PRODUTO, D.FK_GRADE, D.QTD, D.FK_DEVOLUCAO_ITEM, V.QTD VENDIDA from DEVOLUCAO_DETALHE D "
                                  "left join VENDAS_DETALHE V on V.CODIGO = D.FK_DEVOLUCAO_ITEM where D.FK_DEVOLUCAO = :D and D.QTD > 0 "
                                  "order by D.ITEM, D.CODIGO"),
                   {{"D", codigo}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           const int item = int(campo(q, "FK_DEVOLUCAO_ITEM").asInteger());
                           const Currency qtd = campo(q, "QTD").asCurrency();
                           // Another return of the same line finalised since this one was imported.
                           const Currency outras = moeda(core::linha(m_dados.Conexao, QString::fromLatin1(kDevolvidoEmOutras),
                                                                     {{"ITEM", item}, {"DEV", codigo}})
                                                             .value(QStringLiteral("S")));
                           // With 5 sold and 2 returned elsewhere, 3 pass and 4 stop the whole
                           // finalising. This return is already marked F at this point, which is
                           // why the query leaves it out by its code.
                           if (outras + qtd > campo(q, "VENDIDA").asCurrency())
                               throw base::Error(kQtdMaior);
                           entradaEstoque(m_estoque, int(campo(q, "FK_PRODUTO").asInteger()), int(campo(q, "FK_GRADE").asInteger()), qtd);
                           // Writes the full sum rather than adding to the old value, so the
                           // column matches the finalised returns whatever it held before.
                           m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_DETALHE set QTD_DEVOLVIDA = :Q where CODIGO = :C"),
                                                   {{"Q", QVariant::fromValue(outras + qtd)}, {"C", item}});
                       }
                   });
}

// Lowers what the customer owes for the sale. A full return removes the open debt altogether; a
// partial one takes total off instalment by instalment.
void TfrmCadDevolucao::estornaParcelas()
{
    // Each line contributes zero or less, as gravaLinha keeps QTD within QTD_VENDIDA, so lines
    // cannot cancel out and a zero sum means that all of them are returned in full.
    const QString sobra = QStringLiteral("select coalesce(sum(QTD - QTD_VENDIDA), 0) S from DEVOLUCAO_DETALHE where FK_DEVOLUCAO = :D");
    const bool parcial = !moeda(core::linha(m_dados.Conexao, sobra, {{"D", codigo}}).value(QStringLiteral("S"))).isZero();
    // An instalment that has settlements keeps its row: its settlement and cash rows point at it.
    const QString semRecebimento = QStringLiteral(" coalesce(VRECEBIDO, 0) = 0 and not exists (select 1 from CRRECEBIMENTO R where "
                                                  "R.FKRECEBER = CRECEBER.CODIGO)");
    if (!parcial) {
        m_dados.Conexao.execSQL(QStringLiteral("delete from CRECEBER where FK_VENDA = :V and") + semRecebimento, {{"V", fkVenda}});
        // What is still owed goes; the balance stays true to value - (paid - interest + discount).
        m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set VALOR = VALOR - VL_RESTANTE, VL_RESTANTE = 0, SITUACAO = 'T' "
                                               "where FK_VENDA = :V and VL_RESTANTE > 0"),
                                {{"V", fkVenda}});
        return;
    }
    // The credit lowers VALOR, so the next recomputation of the instalment from its settlements
    // keeps it; the latest instalments go first.
    Currency resto = total;
    // Each turn uses up the credit or closes one instalment, so the loop ends. A credit of 120.00
    // over three untouched instalments of 50.00 deletes the third and the second, then brings the
    // first down to 30.00.
    while (resto > Currency()) {
        const QVariantMap p = core::linha(m_dados.Conexao,
                                          QStringLiteral("select first 1 CODIGO, VALOR, VL_RESTANTE, case when") + semRecebimento +
                                              QStringLiteral(" then 1 else 0 end LIVRE from CRECEBER where FK_VENDA = :V and VL_RESTANTE > 0 "
                                                             "order by CODIGO desc"),
                                          {{"V", fkVenda}});
        if (p.isEmpty())
            break;
        const int parcela = p.value(QStringLiteral("CODIGO")).toInt();
        const Currency valor = moeda(p.value(QStringLiteral("VALOR")));
        const Currency restante = moeda(p.value(QStringLiteral("VL_RESTANTE")));
        // Deletion needs the credit to cover the whole instalment; a smaller credit or an
        // instalment with receipts takes the reduction below.
        if (p.value(QStringLiteral("LIVRE")).toInt() == 1 && valor <= resto) {
            m_dados.Conexao.execSQL(QStringLiteral("delete from CRECEBER where CODIGO = :C"), {{"C", parcela}});
            resto -= valor;
            continue;
        }
        // Limited to what is open, so VL_RESTANTE does not go below zero: a credit of 70.00 on an
        // instalment of 100.00 with 40.00 open lowers VALOR to 60.00 and carries 30.00 to the next
        // one.
        const Currency baixa = qMin(resto, restante);
        const Currency saldo = restante - baixa;
        m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set VALOR = VALOR - :B, VL_RESTANTE = :S, "
                                               "SITUACAO = case when :S <= 0.01 then 'T' else SITUACAO end where CODIGO = :C"),
                                {{"B", QVariant::fromValue(baixa)}, {"S", QVariant::fromValue(saldo)}, {"C", parcela}});
        resto -= baixa;
    }
}

// Books the refund as a cash outflow. FK_DEVOLUCAO and the DE movement type are what
// dinheiroDisponivel looks for, so this row lowers the cash left for later returns of the same
// sale.
void TfrmCadDevolucao::devolveDinheiro()
{
    // Plan, account and payment form come from the current row of qryEmpresa, while EMPRESA is the
    // return's own company.
    db::Dataset &e = m_dados.qryEmpresa;
    // One reading of the clock, so date and time belong to the same instant even around midnight.
    const QDateTime agora = base::Clock::now();
    const QVariantMap v{{QStringLiteral("EMISSAO"), agora.date()},
                        {QStringLiteral("DT_CADASTRO"), agora.date()},
                        {QStringLiteral("HORA_EMISSAO"), agora.time()},
                        {QStringLiteral("EMPRESA"), fkEmpresa},
                        {QStringLiteral("DOC"), QString::number(fkVenda)},
                        {QStringLiteral("HISTORICO"), QStringLiteral("DEVOLUÇÃO DA VENDA Nº") + QString::number(fkVenda)},
                        {QStringLiteral("ENTRADA"), QVariant::fromValue(Currency())},
                        {QStringLiteral("SAIDA"), QVariant::fromValue(total)},
                        {QStringLiteral("ID_USUARIO"), m_dados.idUsuario},
                        {QStringLiteral("FKPLANO"), campo(e, "ID_PLANO_CONTA_DEVOLUCAO").asInteger()},
                        {QStringLiteral("FKCONTA"), campo(e, "ID_CAIXA_GERAL").asInteger()},
                        {QStringLiteral("FPG"), campo(e, "COD_FPG_DINHEIRO").asInteger()},
                        {QStringLiteral("FK_DEVOLUCAO"), codigo},
                        {QStringLiteral("TRANSFERENCIA"), 0},
                        {QStringLiteral("TIPO_MOVIMENTO"), QStringLiteral("DE")}};
    m_dados.InsereNumerado(QStringLiteral("CAIXA"), QStringLiteral("CODIGO"), [&](int chave) {
        QVariantMap linha = v;
        linha.insert(QStringLiteral("CODIGO"), chave);
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CAIXA"), linha), linha);
    });
}

} // namespace orders
