// Grouping quotes and orders into one saved NFC-e.
#include "fiscal/NFCeAgrupar.h"

#include "fiscal/DmNFe.h"
#include "fiscal/NFCe.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace fiscal {

using base::Currency;
using core::campo;
using namespace Qt::StringLiterals;

namespace {

// The list's TIPO column keeps the words without their accent, as the table always held them.
const QString kOrcamento = u"ORCAMENTO"_s;
// Transmitir compares each stored TIPO with this word to pick the item query, so rows must keep
// being written with the same spelling.
const QString kPedido = u"PEDIDO"_s;

// Statement parameters travel as QVariant, and Currency is not one of its built-in types, so it
// has to be wrapped explicitly.
QVariant moeda(const Currency &c) { return QVariant::fromValue(c); }

} // namespace

// The three references are kept, not owned: the data module, the fiscal module and the receipt
// form must outlive this object. Both queries share the connection of dados, so they see what the
// units of work below write.
TNFCeAgrupar::TNFCeAgrupar(core::TDados &dados, TdmNFe &dmNFe, TfrmNFCe &nfce)
    : qryDocumentos(dados.Conexao), m_dados(dados), m_nfe(dmNFe), m_nfce(nfce), m_terminal(dados.Conexao)
{
    // Ordering by CODIGO is what lets adiciona show the row it has just added by going to the last
    // one.
    qryDocumentos.setSql(u"select * from NFCE_DOCUMENTOS where ID_USUARIO = :ID order by CODIGO"_s);
    // Rows are changed by SQL statements only, never through the dataset; after each change
    // abreLista reads the list again.
    qryDocumentos.setReadOnly(true);
}

void TNFCeAgrupar::abreLista()
{
    // Closing first forces a fresh read with the current user. Without it, rows inserted or
    // deleted by execSQL would not show.
    qryDocumentos.close();
    qryDocumentos.paramByName(u"ID"_s).setAsInteger(m_dados.idUsuario);
    qryDocumentos.open();
}

// Has to run before Transmitir, which refuses to work while the terminal query is closed. Each
// call starts the user with an empty list, so documents left from an earlier visit are dropped.
void TNFCeAgrupar::Abrir()
{
    // Only this user's list: the others' stay as they are.
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(u"delete from nfce_documentos where id_usuario=:id"_s, {{u"id"_s, m_dados.idUsuario}});
    });
    abreLista();
    // The terminal is found by the machine's name. A missing row is not refused here: the list can
    // still be filled, and Transmitir is where the error is raised.
    m_terminal.close();
    m_terminal.setSql(u"select * from VENDAS_TERMINAIS where NOME = :NOME"_s);
    m_terminal.paramByName(u"NOME"_s).setAsString(m_dados.nometerminal);
    m_terminal.open();
    m_nfe.ImpressoraA4NFCe(u"NFCe"_s);
    m_nfe.ConfiguraNFe(u"NFCe"_s);
}

void TNFCeAgrupar::Adicionar()
{
    // Text that is not a whole number becomes code 0 instead of an error of its own: " 12 " gives
    // 12, while "12a" gives 0 and normally ends in the "não foi localizado" message of the chosen
    // kind.
    bool ok = false;
    const int codigo = Numero.trimmed().toInt(&ok);
    // Any Tipo other than the order's word is handled as a quote, which is also the initial value
    // of the field.
    if (Tipo == tipoPedido())
        AdicionaPedido(ok ? codigo : 0);
    else
        AdicionaOrcamento(ok ? codigo : 0);
}

void TNFCeAgrupar::AdicionaOrcamento(int codigo)
{
    // SITUACAO is read for the check below, which relies on Transmitir having written 'I' to each
    // quote it grouped. No surcharge is read for a quote, so its list row gets a zero ACRESCIMO.
    const QVariantMap o = core::linha(m_dados.Conexao, u"select CODIGO, TOTAL, SUBTOTAL, DESCONTO, SITUACAO from ORCAMENTO where CODIGO = :C"_s,
                                      {{u"C"_s, codigo}});
    if (o.isEmpty())
        throw base::Error(u"Orçamento não foi localizado!"_s);
    // A quote already brought into a receipt or a note is not brought again.
    if (o.value(u"SITUACAO"_s).toString().trimmed() == u"I"_s)
        throw base::Error(u"Orçamento já foi importado!"_s);
    adiciona(kOrcamento, o, Currency());
}

void TNFCeAgrupar::AdicionaPedido(int codigo)
{
    // Orders carry a surcharge of their own, so ACRESCIMO is read here and handed on separately
    // from the columns that both kinds share.
    const QVariantMap v = core::linha(m_dados.Conexao,
                                      u"select CODIGO, TOTAL, SUBTOTAL, DESCONTO, ACRESCIMO from VENDAS_MASTER where CODIGO = :C"_s,
                                      {{u"C"_s, codigo}});
    if (v.isEmpty())
        throw base::Error(u"Pedido não foi localizado!"_s);
    adiciona(kPedido, v, v.value(u"ACRESCIMO"_s).value<Currency>());
}

// Copies the document's amounts into the user's list. They are those of the moment of adding,
// whereas the items are read only when Transmitir runs. A document already listed is passed over
// silently, with no second row and no message.
void TNFCeAgrupar::adiciona(const QString &tipo, const QVariantMap &documento, const Currency &acrescimo)
{
    const int numero = documento.value(u"CODIGO"_s).toInt();
    // Quote 5 and order 5 are two documents: the type tells them apart.
    if (qryDocumentos.active() && qryDocumentos.locate(u"TIPO;NUMERO"_s, {tipo, numero}))
        return;
    // The unit of work ends before the list is reopened, so the reread below shows the finished
    // insert.
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.InsereNumerado(u"NFCE_DOCUMENTOS"_s, u"CODIGO"_s, [&](int chave) {
            m_dados.Conexao.execSQL(u"insert into NFCE_DOCUMENTOS (CODIGO, TIPO, NUMERO, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
                                    "ID_USUARIO) values (:C, :T, :N, :S, :D, :A, :TOT, :U)"_s,
                                    {{u"C"_s, chave},
                                     {u"T"_s, tipo},
                                     {u"N"_s, numero},
                                     {u"S"_s, moeda(documento.value(u"SUBTOTAL"_s).value<Currency>())},
                                     {u"D"_s, moeda(documento.value(u"DESCONTO"_s).value<Currency>())},
                                     {u"A"_s, moeda(acrescimo)},
                                     {u"TOT"_s, moeda(documento.value(u"TOTAL"_s).value<Currency>())},
                                     {u"U"_s, m_dados.idUsuario}});
        });
    });
    // The open dataset does not hold the new row until it is read again; last() then leaves the
    // cursor on the highest CODIGO.
    abreLista();
    qryDocumentos.last();
}

// Removes the document from the list only; the quote or order itself is untouched and can be added
// again.
void TNFCeAgrupar::Excluir()
{
    if (!qryDocumentos.active() || qryDocumentos.isEmpty())
        return;
    if (!ui::dialogs().question(u"Deseja excluir DOCUMENTO?"_s, u"Confirmação"_s))
        return;
    // The code is taken from the current row before abreLista closes the dataset and the cursor
    // position is lost.
    const int codigo = int(campo(qryDocumentos, "CODIGO").asInteger());
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(u"delete from NFCE_DOCUMENTOS where CODIGO = :C and ID_USUARIO = :U"_s,
                                {{u"C"_s, codigo}, {u"U"_s, m_dados.idUsuario}});
    });
    abreLista();
}

// Adds up the TOTAL column of the rows: 10.00 and 25.50 give 35.50. A list not opened yet counts
// as zero.
Currency TNFCeAgrupar::Total() { return qryDocumentos.active() ? qryDocumentos.sum(u"TOTAL"_s) : Currency(); }

// Turns the list into one stored receipt: check the terminal, reread the list, copy it to memory,
// then write the receipt, its items, the marks and the emptied list together. The receipt is
// inserted as SituacaoNFCe::Gravado, and the caller goes on with the returned CODIGO.
int TNFCeAgrupar::Transmitir()
{
    // A closed query means Abrir has not run; an empty one means no terminal has this machine's
    // name. CriaNFCeAgrupada takes the series and the first number from that row.
    if (!m_terminal.active() || m_terminal.isEmpty())
        throw base::Error(u"Terminal não cadastrado!"_s);
    // Read again so that the documents grouped are those the table holds now, not those of the
    // last time the list was opened.
    abreLista();
    if (qryDocumentos.isEmpty())
        throw base::Error(u"Adicione um orçamento ou pedido à lista."_s);
    struct Documento {
        QString tipo;
        int numero;
    };
    // The list is copied first, so the import below does not depend on the dataset's cursor. TIPO
    // is trimmed because it is compared whole with kPedido, and padding would send an order down
    // the quote path.
    QList<Documento> documentos;
    for (qryDocumentos.first(); !qryDocumentos.eof(); qryDocumentos.next())
        documentos.append({campo(qryDocumentos, "TIPO").asString().trimmed(), int(campo(qryDocumentos, "NUMERO").asInteger())});
    const Currency subtotal = campo(qryDocumentos, "TOTAL").asCurrency();
    // Declared outside the unit of work because the block assigns it and the caller needs it
    // afterwards.
    int receipt = 0;
    // All or nothing: a missing tax row or a failed write leaves no receipt, the quotes unmarked
    // and the list as it was, so that pressing again cannot make a second receipt either.
    db::unitOfWork(m_dados.Conexao, [&] {
        // The master row comes first: its CODIGO is the FKVENDA that every imported item carries.
        receipt = CriaNFCeAgrupada(subtotal);
        // Documents are imported in list order and numbered on: if the first brings three items,
        // the second starts at item 4.
        for (const Documento &d : documentos) {
            if (d.tipo == kPedido) {
                ImportaItensPedido(receipt, d.numero);
                continue;
            }
            ImportaItensOrcamento(receipt, d.numero);
            // This mark is what makes AdicionaOrcamento refuse the quote from now on. Orders have
            // left the loop body by then and are not marked.
            m_dados.Conexao.execSQL(u"update ORCAMENTO set SITUACAO = 'I' where CODIGO = :C"_s, {{u"C"_s, d.numero}});
        }
        // Runs once all items are in, and before the update below: the master was inserted with
        // TOTAL 0, and DINHEIRO copies whatever TOTAL holds at that moment.
        m_nfce.RecalculaImpostos(receipt);
        // No sale pays a grouped receipt: it is paid in cash for its total.
        m_dados.Conexao.execSQL(u"update NFCE_MASTER set DINHEIRO = TOTAL, TROCO = 0 where CODIGO = :C"_s, {{u"C"_s, receipt}});
        m_dados.Conexao.execSQL(u"delete from nfce_documentos where id_usuario=:id"_s, {{u"id"_s, m_dados.idUsuario}});
    });
    abreLista();
    return receipt;
}

// Inserts the master row with the next number of the terminal's series and returns its CODIGO. It
// must run inside the caller's unit of work, so that a later failure takes the row back with it.
int TNFCeAgrupar::CriaNFCeAgrupada(const Currency &subtotal)
{
    const QString serie = campo(m_terminal, "SERIE").asString().trimmed();
    // The highest number is sought per series and company, so each series counts on its own. The
    // unquoted alias comes back in upper case, hence the key QTD.
    const int maximo = core::linha(m_dados.Conexao,
                                   u"SELECT COALESCE(MAX(NUMERO),0) qtd FROM NFCE_MASTER WHERE SERIE=:SERIE AND FKEMPRESA=:EMPRESA"_s,
                                   {{u"SERIE"_s, serie}, {u"EMPRESA"_s, m_dados.idEmpresa}})
                           .value(u"QTD"_s)
                           .toInt();
    // A series that has reached 120 goes on with 121; one without receipts starts at the
    // terminal's NUMERACAO_INICIAL.
    const int numero = maximo > 0 ? maximo + 1 : int(campo(m_terminal, "NUMERACAO_INICIAL").asInteger());
    const QVariantMap empresa = core::linha(m_dados.Conexao, u"select ID_CAIXA_GERAL from EMPRESA where CODIGO = :E"_s,
                                            {{u"E"_s, m_dados.idEmpresa}});
    // The default customer matters later: PreenchimentoNFCe compares ID_CLIENTE with this same
    // parameter and then fills the recipient as a final consumer.
    const QVariantMap parametros = core::linha(m_dados.Conexao, u"select CLIENTE_PADRAO from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                               {{u"E"_s, m_dados.idEmpresa}});
    const QDate hoje = base::Clock::today();
    // Apart from SUBTOTAL the amounts start at zero. FK_VENDA is left out, and preenchePagamentos
    // reads a sale's payments only when that column is above zero.
    return m_dados.InsereNumerado(u"NFCE_MASTER"_s, u"CODIGO"_s, [&](int codigo) {
        m_dados.Conexao.execSQL(
            u"insert into NFCE_MASTER (CODIGO, SERIE, NUMERO, CNF, MODELO, SITUACAO, FKEMPRESA, ID_EMITENTE, DATA_EMISSAO, "
            "DATA_SAIDA, DINHEIRO, ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, SUBTOTAL, OUTROS, DESCONTO, TOTAL, TROCO, "
            "TIPO_DESCONTO) values (:C, :S, :N, :CNF, '65', :SIT, :E, :E, :HOJE, :HOJE, 0, :CLI, :U, :CX, 1, :SUB, 0, 0, 0, 0, 'D')"_s,
            {{u"C"_s, codigo},
             {u"S"_s, serie},
             {u"N"_s, numero},
             {u"CNF"_s, QString::number(docfiscal::GerarCodigoAleatorioDFe(numero))},
             {u"SIT"_s, SituacaoNFCe::Gravado},
             {u"E"_s, m_dados.idEmpresa},
             {u"HOJE"_s, hoje},
             {u"CLI"_s, parametros.value(u"CLIENTE_PADRAO"_s)},
             {u"U"_s, m_dados.idUsuario},
             {u"CX"_s, empresa.value(u"ID_CAIXA_GERAL"_s)},
             {u"SUB"_s, moeda(subtotal)}});
    });
}

// The aliases give the quote's columns the names importaItens reads, so both kinds of document
// share one loop. The document's code must be the parameter D.
void TNFCeAgrupar::ImportaItensOrcamento(int receipt, int orcamento)
{
    importaItens(receipt,
                 u"select FK_PRODUTO as PRODUTO, QTD, PRECO, TOTAL as VALOR_ITEM, DESCONTO as VDESCONTO from ORCAMENTO_ITEM "
                 "where FK_ORCAMENTO = :D order by ITEM, CODIGO"_s,
                 orcamento);
}

// The coalesce keeps lines whose SITUACAO is null: comparing null with 'C' is neither true nor
// false in SQL, and the line would be dropped.
void TNFCeAgrupar::ImportaItensPedido(int receipt, int pedido)
{
    // A cancelled line of the order was never sold: it stays out of the receipt.
    importaItens(receipt,
                 u"select ID_PRODUTO as PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO from VENDAS_DETALHE "
                 "where FKVENDA = :D and coalesce(SITUACAO, '') <> 'C' order by ITEM, CODIGO"_s,
                 pedido);
}

// Copies one document's lines to the receipt. Quantity, price, value and discount come from the
// document, while the tax codes, barcode and unit come from the product as registered now.
void TNFCeAgrupar::importaItens(int receipt, const QString &sql, int documento)
{
    db::Query itens(m_dados.Conexao);
    itens.setSql(sql);
    itens.paramByName(u"D"_s).setAsInteger(documento);
    itens.open();
    // Asked once per document and then counted up in the loop, which is why the receipt must have
    // no other writer meanwhile.
    int item = ProximoItem(receipt);
    for (itens.first(); !itens.eof(); itens.next(), ++item) {
        const int produto = int(campo(itens, "PRODUTO").asInteger());
        const QVariantMap p = core::linha(
            m_dados.Conexao,
            u"select p.CODIGO, p.DESCRICAO, p.CODBARRA, p.NCM, p.CFOP, p.CSTICMS, p.CSTS, p.CSOSN, p.CEST, p.TIPO, p.UNIDADE, "
            "(select count(*) from IBPT i where i.CODIGO = p.NCM) as IBPT from PRODUTO p where p.CODIGO = :P"_s,
            {{u"P"_s, produto}});
        // A missing product and an NCM without any row in IBPT end the same way. The exception
        // leaves through Transmitir's unit of work, so items already copied are undone too. For a
        // missing product the description in the message is blank.
        if (p.isEmpty() || p.value(u"IBPT"_s).toInt() == 0)
            throw base::Error(u"NCM do produto "_s + QString::number(produto) + u'-' + p.value(u"DESCRICAO"_s).toString().trimmed() +
                              u'\r' + u"Não foi encontrado!"_s);
        m_dados.InsereNumerado(u"NFCE_DETALHE"_s, u"CODIGO"_s, [&](int codigo) {
            // CSTS is bound once and used twice, so PIS and COFINS start with the same situation
            // code. The barcode is cut at 14 characters, the length of the longest GTIN.
            m_dados.Conexao.execSQL(
                u"insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, COD_BARRA, NCM, CFOP, CST, CST_PIS, CST_COFINS, "
                "CSOSN, CEST, TIPO, UNIDADE, QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS) values (:C, :F, :P, :I, :BARRA, :NCM, "
                ":CFOP, :CST, :CSTS, :CSTS, :CSOSN, :CEST, :TIPO, :UN, :Q, :PR, :V, :DS, 0)"_s,
                {{u"C"_s, codigo},
                 {u"F"_s, receipt},
                 {u"P"_s, produto},
                 {u"I"_s, item},
                 {u"BARRA"_s, p.value(u"CODBARRA"_s).toString().trimmed().left(14)},
                 {u"NCM"_s, p.value(u"NCM"_s).toString().trimmed()},
                 {u"CFOP"_s, p.value(u"CFOP"_s).toString().trimmed()},
                 {u"CST"_s, p.value(u"CSTICMS"_s).toString().trimmed()},
                 {u"CSTS"_s, p.value(u"CSTS"_s).toString().trimmed()},
                 {u"CSOSN"_s, p.value(u"CSOSN"_s).toString().trimmed()},
                 {u"CEST"_s, p.value(u"CEST"_s).toString().trimmed()},
                 {u"TIPO"_s, p.value(u"TIPO"_s).toString().trimmed().left(1)},
                 {u"UN"_s, p.value(u"UNIDADE"_s).toString().trimmed()},
                 {u"Q"_s, QVariant::fromValue(campo(itens, "QTD").asCurrency())},
                 {u"PR"_s, moeda(campo(itens, "PRECO").asCurrency())},
                 {u"V"_s, moeda(campo(itens, "VALOR_ITEM").asCurrency())},
                 {u"DS"_s, moeda(campo(itens, "VDESCONTO").asCurrency())}});
        });
    }
}

// Gives 1 for a receipt without items and 4 when the highest ITEM is 3. It sees the items of
// documents imported earlier in the same unit of work, because it uses the same connection.
int TNFCeAgrupar::ProximoItem(int receipt)
{
    return core::linha(m_dados.Conexao, u"SELECT coalesce(MAX(ITEM), 0) + 1 as PROXIMO FROM NFCE_DETALHE WHERE FKVENDA=:COD"_s,
                       {{u"COD"_s, receipt}})
        .value(u"PROXIMO"_s)
        .toInt();
}

} // namespace fiscal
