// The item import into an NF-e.
#include "fiscal/ImportarNFe.h"

#include "fiscal/CadNFe.h"
#include "fiscal/ListaImport.h"

#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace fiscal {

using base::Currency;

namespace {

// The callers take an empty map as "no such row" and test it with isEmpty().
QVariantMap linha(core::TDados &d, const QString &sql, const QVariantMap &p) { return core::linha(d.Conexao, sql, p); }

} // namespace

// Only references are kept, so the data module and the note editor must outlive this object.
TfrmImportarNFe::TfrmImportarNFe(core::TDados &dados, TfrmCadNFe &nfe) : m_dados(dados), m_nfe(nfe) {}

// ok is false for blank text, text that is no whole number, zero and negatives: "12a" gives 0 and
// "-5" gives -5, both with ok false. The callers then search for code -1, so that bad input ends
// in their ordinary "not found" message.
int TfrmImportarNFe::numero(bool &ok) const
{
    const int n = edtNumero.trimmed().toInt(&ok);
    ok = ok && n > 0;
    return n;
}

// Called after importa has returned, thus after the work is stored. An exception from importa
// skips it, and the form is not told to close.
void TfrmImportarNFe::concluido()
{
    ui::dialogs().information(QStringLiteral("Importação realizada com sucesso!"));
    fechar = true;
}

// An import replaces the note's items instead of adding to them. A refused deletion throws, which
// makes importa's unit of work undo the ones already done.
void TfrmImportarNFe::limpaItens()
{
    for (const ItemNFe &i : m_nfe.Itens())
        if (!m_nfe.ExcluiItem(i.CODIGO))
            throw base::Error(QStringLiteral("A NF-e não está aberta para alteração."));
}

// The columns are read by position, whatever their names: every select passed here must give
// product, quantity and price in that order. It runs inside importa's unit of work, after the old
// items are gone.
void TfrmImportarNFe::importaItens(const QString &sql, const QVariantMap &params)
{
    db::Query q(m_dados.Conexao);
    q.setReadOnly(true);
    q.setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int produto = q.field(0).asInteger();
        const Currency qtd = q.field(1).asCurrency();
        const QVariantMap p = linha(m_dados, QStringLiteral("select UNIDADE, CODBARRA from PRODUTO where CODIGO = :C"), {{"C", produto}});
        // NovoItem starts the item from the product; the assignments after it make the source
        // document's quantity and price win over what the product would give.
        ItemNFe item = m_nfe.NovoItem(produto, qtd);
        item.QTD = qtd;
        item.UNIDADE = p.value(QStringLiteral("UNIDADE")).toString();
        item.PRECO = q.field(2).asCurrency();
        // Rounded to cents on each item: 3 at 1.234 is 3.702 and is stored as 3.70.
        item.TOTAL = (qtd * item.PRECO).round(2);
        item.COD_BARRA = p.value(QStringLiteral("CODBARRA")).toString();
        m_nfe.GravaItem(item);
        // Comes after GravaItem because the update needs the item's row to exist.
        m_dados.Conexao.execSQL(QStringLiteral("update NFE_DETALHE set EVENDA = 'S' where CODIGO = :C"), {{"C", item.CODIGO}});
    }
}

// The path shared by all the imports: header, seller, removal of the old items, then the caller's
// own step, all in one unit of work. On any exception the editor is put back as it was and the
// exception goes on to the caller. Only the header keys given in cabecalho are overwritten; the
// others keep the note's values.
void TfrmImportarNFe::importa(const QVariantMap &cabecalho, const QVariant &vendedor, const std::function<void()> &itens)
{
    // Tested before anything is touched, so a refusal here needs no restoring.
    if (m_nfe.cabecalho.value(QStringLiteral("SITUACAO")).toString() != QLatin1String("1"))
        throw base::Error(QStringLiteral("A NF-e não está aberta para alteração."));
    // The unit of work can undo the database but not the editor's fields, hence these copies.
    const QVariantMap antes = m_nfe.cabecalho;
    const int codigoAntes = m_nfe.codigoNota;
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            // The body starts from the copies, so running it again would not build on a header or
            // a note code left by an earlier attempt.
            m_nfe.cabecalho = antes;
            m_nfe.codigoNota = codigoAntes;
            for (auto it = cabecalho.constBegin(); it != cabecalho.constEnd(); ++it)
                m_nfe.cabecalho[it.key()] = it.value();
            // Must come before the rest: a new note has no code until it is stored, and the
            // seller's update below needs that code.
            if (!m_nfe.GravaCabecalho())
                throw base::Error(QStringLiteral("A NF-e não pôde ser gravada."));
            // An invalid variant leaves the note's seller alone. The two returns pass the fixed
            // value 1, the other imports the seller of their document.
            if (vendedor.isValid())
                m_dados.Conexao.execSQL(QStringLiteral("update NFE_MASTER set FK_VENDEDOR = :V where CODIGO = :C"),
                                        {{"V", vendedor}, {"C", m_nfe.codigoNota}});
            m_nfe.importando = true;
            // The destructor clears the flag on success and on an exception alike, and in the
            // latter case before the handler below opens the note again. Without it a failed
            // import would leave the editor in import mode.
            struct Volta {
                TfrmCadNFe &n;
                ~Volta() { n.importando = false; }
            } volta{m_nfe};
            limpaItens();
            itens();
        });
    } catch (...) {
        // Nothing was kept: the editor reads its note again as stored.
        if (codigoAntes > 0)
            m_nfe.Abre(codigoAntes);
        else {
            // A note that was new has no stored row to go back to, so its header comes from the
            // copy and its code returns to 0.
            m_nfe.cabecalho = antes;
            m_nfe.codigoNota = 0;
        }
        throw;
    }
    // Outside the unit of work, so the editor shows the header and items as they were finally
    // stored.
    m_nfe.Abre(m_nfe.codigoNota);
}

// The number of rows changed is the test: anything but 1 throws, and importa undoes the whole
// import. If 11 is found already taken after 10 was brought in, 10 goes back to 'F' too. The
// table's name is joined into the SQL text, so pass only fixed names from the code.
void TfrmImportarNFe::marcaImportado(const char *tabela, int codigo)
{
    // Only from 'F': a document another terminal brought into a note meanwhile is not brought twice.
    if (m_dados.Conexao.execSQL(QStringLiteral("update %1 set SITUACAO = 'I' where CODIGO = :C and SITUACAO = 'F'").arg(QLatin1String(tabela)),
                                {{"C", codigo}}) != 1)
        throw base::Error(QStringLiteral("O documento %1 já foi importado em outro terminal.").arg(codigo));
}

// A blank number opens the list of type 2, the type ImportaLista knows as ORCAMENTO. The search
// for 'F' here only gives an early message; the binding test is the one in marcaImportado, made
// inside the unit of work.
void TfrmImportarNFe::Orcamento()
{
    bool ok = false;
    const int n = numero(ok);
    if (edtNumero.trimmed().isEmpty()) {
        TfrmListaImport lista(m_dados, *this, 2);
        if (mostraListaImport)
            mostraListaImport(lista);
        // The form closes after the list whatever was done in it, even when no handler is set to
        // show it.
        fechar = true;
        return;
    }
    const QVariantMap o = linha(m_dados, QStringLiteral("select FKVENDEDOR, FK_CLIENTE from ORCAMENTO where CODIGO = :C and SITUACAO = 'F'"),
                                {{"C", ok ? n : -1}});
    if (o.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Orçamento não encontrado!"));
        return;
    }
    ImportaLista(2, {n});
}

// The same course as Orcamento, with type 6 and the OS_MASTER table.
void TfrmImportarNFe::OS()
{
    bool ok = false;
    const int n = numero(ok);
    if (edtNumero.trimmed().isEmpty()) {
        TfrmListaImport lista(m_dados, *this, 6);
        if (mostraListaImport)
            mostraListaImport(lista);
        fechar = true;
        return;
    }
    if (linha(m_dados, QStringLiteral("select CODIGO from OS_MASTER where CODIGO = :C and SITUACAO = 'F'"), {{"C", ok ? n : -1}}).isEmpty()) {
        ui::dialogs().information(QStringLiteral("O. S. não encontrada!"));
        return;
    }
    ImportaLista(6, {n});
}

// Several documents become one note: for codes 7 and 9 the client and the seller are those of 7,
// followed by the items of 7 and then those of 9. Type 2 reads ORCAMENTO and any other value reads
// OS_MASTER, so a new type needs its own branch here.
void TfrmImportarNFe::ImportaLista(int tipo, const std::vector<int> &codigos)
{
    if (codigos.empty())
        return;
    const bool orcamento = tipo == 2;
    // The aliases give both tables the same column names, so the call to importa need not know
    // which one was read.
    const QVariantMap primeiro =
        linha(m_dados,
              orcamento ? QStringLiteral("select FKVENDEDOR VENDEDOR, FK_CLIENTE CLIENTE from ORCAMENTO where CODIGO = :C")
                        : QStringLiteral("select FK_ATENDENDE VENDEDOR, FK_CLIENTE CLIENTE from OS_MASTER where CODIGO = :C"),
              {{"C", codigos.front()}});
    importa({{QStringLiteral("ID_CLIENTE"), primeiro.value(QStringLiteral("CLIENTE"))}}, primeiro.value(QStringLiteral("VENDEDOR")), [&] {
        // Items and mark share importa's unit of work: a document is never marked without its
        // items being stored, nor the other way round.
        for (int codigo : codigos) {
            if (orcamento)
                importaItens(QStringLiteral("select FK_PRODUTO, QTD, PRECO from ORCAMENTO_ITEM where FK_ORCAMENTO = :C order by ITEM, CODIGO"),
                             {{"C", codigo}});
            else
                importaItens(QStringLiteral("select FK_PRODUTO, QTD, PRECO from OS_DETALHE where FK_OS_MASTER = :C order by CODIGO"),
                             {{"C", codigo}});
            // Marked as the sale's import marks them, so that no second note invoices them again.
            marcaImportado(orcamento ? "ORCAMENTO" : "OS_MASTER", codigo);
        }
    });
    concluido();
}

// A blank number lets the user mark sales in a list; without a handler, or when it returns false,
// the method ends silently and the form stays open. A typed number must belong to a sale in 'F'.
void TfrmImportarNFe::Venda()
{
    if (edtNumero.trimmed().isEmpty()) {
        TfrmListaPedidoImpNFe picker(m_dados);
        if (!mostraListaPedidos || !mostraListaPedidos(picker))
            return;
        const std::vector<int> vendas = picker.marcadas();
        if (vendas.empty()) {
            ui::dialogs().information(QStringLiteral("Nenhuma Venda Selecionada!"));
            return;
        }
        ImportaVendas(vendas);
        return;
    }
    bool ok = false;
    const int n = numero(ok);
    const QVariantMap v = linha(m_dados, QStringLiteral("select FK_VENDEDOR, ID_CLIENTE, DESCONTO from VENDAS_MASTER where CODIGO = :C "
                                                        "and SITUACAO = 'F'"),
                                {{"C", ok ? n : -1}});
    if (v.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Venda não está Fechada ou não existe!"));
        return;
    }
    ImportaVendas({n});
}

// The list may not be empty, as front() is read at once; Venda makes sure of that on both of its
// paths. Client and seller come from the first sale only.
void TfrmImportarNFe::ImportaVendas(const std::vector<int> &vendas)
{
    const QVariantMap primeira = linha(m_dados, QStringLiteral("select FK_VENDEDOR, ID_CLIENTE from VENDAS_MASTER where CODIGO = :C"),
                                       {{"C", vendas.front()}});
    // The note carries one discount for all the sales: 5.00 and 2.50 give 7.50, and a sale with a
    // null discount adds nothing.
    Currency desconto;
    for (int venda : vendas)
        core::consulta(m_dados.Conexao, QStringLiteral("select coalesce(DESCONTO, 0) from VENDAS_MASTER where CODIGO = :C"), {{"C", venda}},
                       [&](db::Query &q) { desconto += q.field(0).asCurrency(); });
    importa({{QStringLiteral("ID_CLIENTE"), primeira.value(QStringLiteral("ID_CLIENTE"))}, {QStringLiteral("DESCONTO"), QVariant::fromValue(desconto)}},
            primeira.value(QStringLiteral("FK_VENDEDOR")), [&] {
                // A cancelled item left the sale: it is not invoiced.
                for (int venda : vendas)
                    importaItens(QStringLiteral("select ID_PRODUTO, QTD, PRECO from VENDAS_DETALHE where FKVENDA = :C and "
                                                "coalesce(SITUACAO, '') <> 'C' order by ITEM, CODIGO"),
                                 {{"C", venda}});
            });
    concluido();
}

// Unlike Orcamento and OS there is no list to choose from, so a blank number only asks for one.
void TfrmImportarNFe::DevVenda()
{
    bool ok = false;
    const int n = numero(ok);
    if (edtNumero.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o número da Devolução de Venda"));
        return;
    }
    const QVariantMap d = linha(m_dados, QStringLiteral("select FK_CLIENTE from DEVOLUCAO_MASTER where CODIGO = :C and SITUACAO = 'F'"),
                                {{"C", ok ? n : -1}});
    if (d.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Devolução de Venda não está Fechada ou não existe!"));
        return;
    }
    // The zero discount is given on purpose: importa leaves keys it is not given as they are, so a
    // discount typed on the note earlier would otherwise stay.
    importa({{QStringLiteral("FINALIDADE"), QStringLiteral("3")},
             {QStringLiteral("ID_CLIENTE"), d.value(QStringLiteral("FK_CLIENTE"))},
             {QStringLiteral("DESCONTO"), QVariant::fromValue(Currency())},
             {QStringLiteral("MOVIMENTO"), QStringLiteral("E")}},
            1, [&] {
                importaItens(QStringLiteral("select FK_PRODUTO, QTD, PRECO from DEVOLUCAO_DETALHE where FK_DEVOLUCAO = :C order by CODIGO"),
                             {{"C", n}});
            });
    concluido();
}

// Only the client and the seller come from the order's own row; the discount and the other header
// fields remain those already on the note.
void TfrmImportarNFe::PedidoWeb()
{
    bool ok = false;
    const int n = numero(ok);
    if (edtNumero.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o número do Pedido Web"));
        return;
    }
    const QVariantMap w = linha(m_dados, QStringLiteral("select FK_VENDEDOR, FK_CLIENTE from PEDIDO_WEB where CODIGO = :C and SITUACAO = 'F'"),
                                {{"C", ok ? n : -1}});
    if (w.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Pedido Web não encontrada!"));
        return;
    }
    importa({{QStringLiteral("ID_CLIENTE"), w.value(QStringLiteral("FK_CLIENTE"))}}, w.value(QStringLiteral("FK_VENDEDOR")), [&] {
        importaItens(QStringLiteral("select FK_PRODUTO, QTD, PRECO from PEDIDO_WEB_ITEM where FK_PEDIDO = :C order by ITEM, CODIGO"), {{"C", n}});
    });
    concluido();
}

// Works in two passes inside one unit of work: importaItens creates the items, then
// devolucaoCompraItens corrects them from the original purchase. The order matters, because the
// second pass goes through the items the first one stored.
void TfrmImportarNFe::DevCompra()
{
    bool ok = false;
    const int n = numero(ok);
    if (edtNumero.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o número da Devolução de Compra"));
        return;
    }
    // The left join still returns the document when the supplier has no PESSOA row; its UF is then
    // null and, compared with a filled company UF, counts as another state.
    const QVariantMap d = linha(m_dados, QStringLiteral("select M.FK_FORNECEDOR, M.NUMERO_COMPRA, P.UF from DEVOLUCA_COMPRA_M M "
                                                        "left join PESSOA P on P.CODIGO = M.FK_FORNECEDOR "
                                                        "where M.CODIGO = :C and M.SITUACAO = 'F'"),
                                {{"C", ok ? n : -1}});
    if (d.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Devolução de Compra não está Fechada ou não existe!"));
        return;
    }
    const QString ufEmpresa = linha(m_dados, QStringLiteral("select UF from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}})
                                  .value(QStringLiteral("UF"))
                                  .toString();
    // This decides the header's CFOP: supplier and company both in SP give 5202, a supplier in RJ
    // gives 6202. The items get their own code later.
    const bool mesmoEstado = d.value(QStringLiteral("UF")).toString() == ufEmpresa;
    const int fornecedor = d.value(QStringLiteral("FK_FORNECEDOR")).toInt();
    importa({{QStringLiteral("ID_CLIENTE"), fornecedor},
             {QStringLiteral("DESCONTO"), QVariant::fromValue(Currency())},
             {QStringLiteral("FINALIDADE"), QStringLiteral("3")},
             {QStringLiteral("INDPAG"), 3},
             {QStringLiteral("TPPAG"), 15},
             {QStringLiteral("MOVIMENTO"), QStringLiteral("S")},
             {QStringLiteral("CFOP"), mesmoEstado ? QStringLiteral("5202") : QStringLiteral("6202")}},
            1, [&] {
                importaItens(QStringLiteral("select ID_PRODUTO, QTD_DEVOLVIDA, PRECO from DEVOLUCAO_COMPRA_D where FK_DEVOLUCAO_COMPRA_M = :C "
                                            "order by CODIGO"),
                             {{"C", n}});
                devolucaoCompraItens(fornecedor, d.value(QStringLiteral("NUMERO_COMPRA")).toInt());
            });
    concluido();
}

// The returned purchase's codes and ICMS go on each item of its product; the note refers to the
// purchase's key. A purchase not found leaves the items as the product rule made them.
void TfrmImportarNFe::devolucaoCompraItens(int fornecedor, int compra)
{
    // Number, company and supplier must all match, so a purchase number that belongs to another
    // supplier is not taken for this one.
    const QVariantMap c = linha(m_dados, QStringLiteral("select CHAVE from COMPRA where ID = :C and EMPRESA = :E and FORNECEDOR = :F"),
                                {{"C", compra}, {"E", m_dados.idEmpresa}, {"F", fornecedor}});
    if (c.isEmpty())
        return;
    const QString uf = linha(m_dados, QStringLiteral("select UF from PESSOA where CODIGO = :F"), {{"F", fornecedor}}).value(QStringLiteral("UF")).toString();
    // A null CRT is read as 3, so a company that never filled it in gets no CSOSN on the items
    // below.
    const QVariantMap empresa = linha(m_dados, QStringLiteral("select UF, coalesce(CRT, 3) CRT from EMPRESA where CODIGO = :E"),
                                      {{"E", m_dados.idEmpresa}});
    const bool mesmoEstado = uf == empresa.value(QStringLiteral("UF")).toString();
    const bool simples = empresa.value(QStringLiteral("CRT")).toInt() != 3;
    for (const ItemNFe &item : m_nfe.Itens()) {
        // A product bought on several lines of the purchase takes the values of the first by ITEM,
        // then ID. A product with no line there keeps its item unchanged.
        const QVariantMap i = linha(m_dados, QStringLiteral("select first 1 CFOP, BASE_ICMS, ALIQ_ICMS, VL_ICMS, FK_PRODUTO_FORN from COMPRA_ITENS "
                                                            "where FK_COMPRA = :C and FK_PRODUTO = :P order by ITEM, ID"),
                                    {{"C", compra}, {"P", item.ID_PRODUTO}});
        if (i.isEmpty())
            continue;
        const QString cfopCompra = i.value(QStringLiteral("CFOP")).toString().trimmed();
        // A return of goods bought under tax substitution keeps that nature; interstate returns
        // take the 6xxx codes.
        const bool st = mesmoEstado ? (cfopCompra == u"1401" || cfopCompra == u"1403") : (cfopCompra == u"2401" || cfopCompra == u"2403");
        // Traced: in the same state, a purchase under 1403 returns as 5411 and one under 1102 as
        // 5202; from another state, 2403 gives 6411 and 2102 gives 6202.
        const QString cfop = mesmoEstado ? (st ? QStringLiteral("5411") : QStringLiteral("5202")) : (st ? QStringLiteral("6411") : QStringLiteral("6202"));
        QVariantMap valores{{QStringLiteral("CFOP"), cfop},
                            {QStringLiteral("BASE_ICMS"), i.value(QStringLiteral("BASE_ICMS"))},
                            {QStringLiteral("ALIQ_ICMS"), i.value(QStringLiteral("ALIQ_ICMS"))},
                            {QStringLiteral("VALOR_ICMS"), i.value(QStringLiteral("VL_ICMS"))},
                            {QStringLiteral("DESCRICAO_COMPLEMENTAR"), QStringLiteral("COD FORNECEDOR : ") + i.value(QStringLiteral("FK_PRODUTO_FORN")).toString()}};
        // The key is added only when CRT is not 3; otherwise the values passed to EditaItem do not
        // mention CSOSN at all.
        if (simples)
            valores.insert(QStringLiteral("CSOSN"), st ? QStringLiteral("500") : QStringLiteral("900"));
        m_nfe.EditaItem(item.CODIGO, valores);
    }
    // The old references go first, so that the purchase's key is the only one left on the note.
    for (const auto &[codigo, chave] : m_nfe.ReferenciasNota())
        m_nfe.ExcluiReferencia(codigo);
    // NovaReferencia has to precede GravaReferencia, which receives nothing but the key.
    m_nfe.NovaReferencia();
    m_nfe.GravaReferencia(c.value(QStringLiteral("CHAVE")).toString());
}

// The document is found by number and series together, since a number can repeat in another
// series. A blank number or series ends the method without a message, and a series with anything
// but digits is refused before the search.
void TfrmImportarNFe::NFCe()
{
    bool ok = false;
    const int n = numero(ok);
    if (edtNumero.trimmed().isEmpty())
        return;
    const QString serie = ui::dialogs().inputBox(QStringLiteral("Serie NFCe"), QStringLiteral("Digite a Serie da NFCe."), QString()).trimmed();
    if (serie.isEmpty())
        return;
    for (QChar ch : serie)
        if (!ch.isDigit()) {
            ui::dialogs().information(QStringLiteral("Serie invalida, digite uma Serie valida."));
            return;
        }
    // Only a document in 'T' is accepted. The typed number serves this search alone; the items are
    // read later by the CODIGO found here.
    const QVariantMap f = linha(m_dados, QStringLiteral("select N.CODIGO, N.CHAVE, N.FK_VENDEDOR, N.ID_CLIENTE, coalesce(N.DESCONTO, 0) DESCONTO, "
                                                        "P.UF from NFCE_MASTER N left join PESSOA P on P.CODIGO = N.ID_CLIENTE "
                                                        "where N.NUMERO = :N and N.SERIE = :S and N.SITUACAO = 'T'"),
                                {{"N", ok ? n : -1}, {"S", serie}});
    if (f.isEmpty()) {
        ui::dialogs().information(QStringLiteral("NFCe não está Transmitida ou não existe!"));
        return;
    }
    const QString ufEmpresa = linha(m_dados, QStringLiteral("select UF from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}})
                                  .value(QStringLiteral("UF"))
                                  .toString();
    // A client without a row counts as another state's.
    const bool mesmoEstado = !f.value(QStringLiteral("UF")).isNull() && f.value(QStringLiteral("UF")).toString() == ufEmpresa;
    // A client in the company's state gives 5929; one in another state, or with a null UF, gives
    // 6929.
    QVariantMap cab{{QStringLiteral("DESCONTO"), f.value(QStringLiteral("DESCONTO"))},
                    {QStringLiteral("FINALIDADE"), QStringLiteral("1")},
                    {QStringLiteral("CFOP"), mesmoEstado ? QStringLiteral("5929") : QStringLiteral("6929")}};
    // A client already chosen on the note is kept; the other imports always put their document's
    // client in its place.
    if (m_nfe.cabecalho.value(QStringLiteral("ID_CLIENTE")).toInt() <= 0)
        cab.insert(QStringLiteral("ID_CLIENTE"), f.value(QStringLiteral("ID_CLIENTE")));
    const QString chave = f.value(QStringLiteral("CHAVE")).toString();
    importa(cab, f.value(QStringLiteral("FK_VENDEDOR")), [&] {
        // limpaItens removes items but not references, so bringing in the same NFC-e again would
        // find its key already there; the search keeps it from being added twice.
        bool tem = false;
        for (const auto &[codigo, ref] : m_nfe.ReferenciasNota())
            tem = tem || ref == chave;
        if (!tem) {
            m_nfe.NovaReferencia();
            m_nfe.GravaReferencia(chave);
        }
        importaItens(QStringLiteral("select ID_PRODUTO, QTD, PRECO from NFCE_DETALHE where FKVENDA = :C order by ITEM, CODIGO"),
                     {{"C", f.value(QStringLiteral("CODIGO"))}});
    });
    concluido();
}

} // namespace fiscal
