// The shape every list of stored fiscal documents shares.
#include "fiscal/ListaDocumentos.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "fiscal/Situacao.h"
#include "platform/base/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace fiscal {

using core::campo;
using namespace Qt::StringLiterals;

// Keeps the sort state of a document list, reads its current row and marks ranges of numbers as
// voided, leaving the statements and the table to the derived class. A click on a column title
// changes the order and asks the derived class for a new query under a fresh request number. The
// readers work on whatever dataset lista() gives and answer with an empty value when it is closed.
// Voiding goes number by number, updating a stored document or inserting a placeholder row.
ListaDocumentos::ListaDocumentos(core::TDados &dados, QString rotuloLocalizar, Documento documento)
    : m_documento(std::move(documento)), m_dadosLista(dados), m_rotuloLocalizar(std::move(rotuloLocalizar))
{
}

ListaDocumentos::~ListaDocumentos() = default;

void ListaDocumentos::ClicaColuna(int coluna)
{
    if (coluna < 0 || coluna >= titulos().size())
        return;
    // Clicking column 2 while idx is 2 turns " ASC" into " DESC"; the leading space lets the text
    // be joined to a statement.
    if (coluna == idx)
        vOrdem = vOrdem == u" ASC"_s ? u" DESC"_s : u" ASC"_s;
    else {
        vOrdem = u" ASC"_s;
        idx = coluna;
    }
    localiza(NovoPedidoFiltro());
}

QString ListaDocumentos::lblLocalizar() const
{
    // value() gives an empty title when idx is outside the list, so the caption needs no range
    // check.
    return m_rotuloLocalizar + titulos().value(idx) + u">>"_s;
}

base::Currency ListaDocumentos::TotalDaLista()
{
    db::Query &q = lista();
    return q.active() ? q.sum(u"TOTAL"_s) : base::Currency();
}

int ListaDocumentos::CodigoAtual()
{
    db::Query &q = lista();
    // The query must be open and hold a row before a field is read; 0 stands for no document.
    return q.active() && !q.isEmpty() ? int(campo(q, "CODIGO").asInteger()) : 0;
}

QString ListaDocumentos::campoAtual(const char *coluna)
{
    db::Query &q = lista();
    return q.active() && !q.isEmpty() ? campo(q, coluna).asString() : QString();
}

QList<int> ListaDocumentos::MarcaInutilizadas(const QString &serie, int inicial, int final)
{
    QList<int> mantidas;
    db::Query q(m_dadosLista.Conexao);
    q.setSql(sqlDoNumero());
    // Both ends are included, and a range whose start is above its end marks nothing.
    for (int n = inicial; n <= final; ++n) {
        // One transaction per number, so a failure part way keeps the numbers already committed.
        db::Transaction t(m_dadosLista.Conexao);
        q.close();
        q.paramByName(u"E"_s).setAsInteger(m_dadosLista.idEmpresa);
        q.paramByName(u"S"_s).setAsString(serie);
        q.paramByName(u"N"_s).setAsInteger(n);
        q.open();
        if (!q.isEmpty()) {
            // An authorised or cancelled document is a document of its own: its number was not
            // voided, whatever range was asked for.
            if (documentoProprio(campo(q, "SITUACAO").asString().trimmed())) {
                // Nothing was written for this number, so skipping the commit loses no work.
                mantidas << n;
                continue;
            }
            marcaInutilizada(int(campo(q, "CODIGO").asInteger()));
        } else {
            insereInutilizada(serie, n);
        }
        t.commit();
    }
    return mantidas;
}

void ListaDocumentos::insereInutilizada(const QString &serie, int numero)
{
    const QDate hoje = base::Clock::today();
    // InsereNumerado supplies the CODIGO to the insert, which runs inside the transaction opened
    // for this number by MarcaInutilizadas.
    m_dadosLista.InsereNumerado(m_documento.tabela, u"CODIGO"_s, [&](int codigo) {
        // A table name cannot be a bound parameter, so it is joined into the text from the
        // Documento given at construction; the values are bound or fixed zeros. :D fills both
        // dates and :E both company columns.
        m_dadosLista.Conexao.execSQL(
            u"insert into "_s + m_documento.tabela +
                u" (CODIGO, NUMERO, CHAVE, MODELO, SERIE, DATA_EMISSAO, DATA_SAIDA, ID_EMITENTE, FKEMPRESA, ID_CLIENTE, "
                "FK_USUARIO, FK_CAIXA, FK_VENDEDOR, SUBTOTAL, TOTAL, SITUACAO) "
                "values (:C, :N, :CH, :M, :S, :D, :D, :E, :E, 0, 0, 0, 0, 0, 0, :SIT)"_s,
            {{u"C"_s, codigo}, {u"N"_s, numero}, {u"CH"_s, ChaveNaoGerada}, {u"M"_s, m_documento.modelo}, {u"S"_s, serie},
             {u"D"_s, hoje}, {u"E"_s, m_dadosLista.idEmpresa}, {u"SIT"_s, m_documento.situacaoInutilizada}});
    });
}

} // namespace fiscal
