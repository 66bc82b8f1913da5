// The push of registers to the web app: the web side's keys are read once, then each local row
// is inserted or updated and committed on its own.
#include "orders/Sincronizar.h"

#include "orders/DadosWeb.h"

#include "core/Dados.h"

#include "platform/db/Connection.h"
#include "platform/db/RowReader.h"
#include "platform/db/UnitOfWork.h"
#include "platform/db/Value.h"
#include "platform/dialogs/Dialogs.h"

#include <QHash>
#include <QSet>

namespace orders {

namespace {

db::ParamValue texto(const QString &t)
{
    return {db::FieldType::String, 0, t};
}
// An invalid value is sent as null and not as 0, so an empty local column stays empty on the web.
db::ParamValue inteiro(const QVariant &v)
{
    return {db::FieldType::Integer, 0, v.isValid() ? QVariant(v.toLongLong()) : QVariant()};
}
// An amount or quantity as the engine keeps it, exact: never through a double.
db::ParamValue exato(const db::RowReader &r, int i)
{
    // The column's own scale gives the position of the decimal point: with scale 2, a raw 1990
    // becomes fromScaled(1990, -2), which is 19.90.
    return db::value::paramFrom(
        QVariant::fromValue(base::Currency::fromScaled(r.asScaled(i), -r.fields()[size_t(i)].scale)));
}
// A column read as an integer, and as an integer or empty.
qint64 num(const db::RowReader &r, int i)
{
    // Returns the raw scaled number, so it suits only columns without decimals, such as codes; for
    // the others use exato.
    return r.asScaled(i);
}
QVariant numOuNulo(const db::RowReader &r, int i)
{
    return r.isNull(i) ? QVariant() : QVariant(r.asScaled(i));
}

// The codes already in a web table.
QSet<qint64> codigosWeb(db::Connection &web, const QString &tabela)
{
    // Reads every code of the table at once, so choosing between insert and update needs no web
    // query per row. The table name goes straight into the SQL text, so it must be a fixed name,
    // as it is in the calls below.
    std::vector<db::Row> rows;
    db::unitOfWork(web, [&] {
        rows.clear();
        web.run(QStringLiteral("select codigo from ") + tabela, {}, &rows);
    });
    QSet<qint64> codigos;
    for (const db::Row &r : rows)
        codigos.insert(r[0].toLongLong());
    return codigos;
}

} // namespace

TFrmSincronizar::TFrmSincronizar(core::TDados &dados, TDadosWeb &web) : m_dados(dados), m_web(web) {}

// Removes only the listed punctuation and spaces: 12.345.678/0001-95 becomes 12345678000195, while
// a state registration holding the word ISENTO keeps its letters. Web and local documents both
// pass through here before they are compared, so the way they are punctuated does not matter.
QString TFrmSincronizar::digitos(const QString &t)
{
    QString d = t;
    for (QChar c : {u' ', u'(', u')', u',', u'-', u'.', u'/'})
        d.remove(c);
    return d;
}

// Both fields are set before the callback runs, so the callback can read the new position and step
// name from the object.
void TFrmSincronizar::passo(int valor, const QString &negrito, bool pausa)
{
    progresso = valor;
    etapaEmNegrito = negrito;
    if (aoProgredir)
        aoProgredir(pausa);
}

void TFrmSincronizar::Executar()
{
    btnExecutarHabilitado = false;
    // On every way out, including an exception, clears the highlighted step and enables the button
    // again.
    struct Volta {
        TFrmSincronizar &t;
        ~Volta()
        {
            t.etapaEmNegrito.clear();
            t.btnExecutarHabilitado = true;
        }
    } volta{*this};
    TDadosWeb::acao([this] {
        m_web.reconecta();
        if (m_web.ConexaoAPP.connected())
            Sincroniza();
    });
}

// Runs the ticked registers in a fixed order, a quarter of the bar each. An unticked register
// still moves the bar forward, and an exception in one skips those after it and the closing
// message.
void TFrmSincronizar::Sincroniza()
{
    passo(0, QString(), false);
    if (chkClientes) {
        passo(0, QStringLiteral("Clientes"), true);
        SincronizaClientes();
    }
    // Passing the current step name back in leaves the highlight as it is and moves only the bar.
    passo(25, etapaEmNegrito, true);
    if (chkCidades) {
        passo(25, QStringLiteral("Cidades"), true);
        SincronizaCidades();
    }
    passo(50, etapaEmNegrito, true);
    if (chkProdutos) {
        passo(50, QStringLiteral("Produtos"), true);
        SincronizaProdutos();
    }
    passo(75, etapaEmNegrito, true);
    if (chkVendedores) {
        passo(75, QStringLiteral("Vendedores"), false);
        SincronizaVendedores();
    }
    passo(100, etapaEmNegrito, false);
    ui::dialogs().information(QStringLiteral("Sincronização Conluida!"));
}

// Pushes the company's active customers. The document decides which web row a customer belongs to,
// and the local code does so only when there is none. Returns how many rows were sent, inserted or
// updated.
int TFrmSincronizar::SincronizaClientes()
{
    db::Connection &web = m_web.ConexaoAPP;
    // The web rows by document digits and, for those without a document, by local code.
    QHash<QString, qint64> porDocumento;
    // Web rows with neither a document nor a local code go into neither table, so they are never
    // matched. Rows come in codigo order and a later insert replaces an earlier one, so if two
    // share a document the higher web code is used.
    QHash<qint64, qint64> semDocumento;
    {
        std::vector<db::Row> rows;
        db::unitOfWork(web, [&] {
            rows.clear();
            web.run(QStringLiteral("select codigo, cnpj, codigolocal from pessoa order by codigo"), {}, &rows);
        });
        for (const db::Row &r : rows) {
            const QString d = digitos(r[1].toString());
            if (!d.isEmpty())
                porDocumento.insert(d, r[0].toLongLong());
            else if (r[2].toLongLong() > 0)
                semDocumento.insert(r[2].toLongLong(), r[0].toLongLong());
        }
    }
    int n = 0;
    m_dados.Conexao.forEachRow(
        QStringLiteral("select CODIGO, TIPO, CNPJ, IE, FANTASIA, RAZAO, ENDERECO, NUMERO, CODMUN, MUNICIPIO, BAIRRO, "
                       "UF, CEP, CELULAR1 "
                       "from PESSOA where EMPRESA = :E and CLI = 'S' and ATIVO = 'S' order by CODIGO"),
        {{"E", m_dados.idEmpresa}}, [&](const db::RowReader &r) {
            const qint64 local = num(r, 0);
            const QString documento = digitos(r.asString(2));
            // A customer without a mobile number is sent with ten zeros in place of an empty
            // value.
            const QString celular = r.asString(13).isEmpty() ? QStringLiteral("0000000000") : r.asString(13);
            // The order follows the column lists of both statements below, sixteen values from
            // tipo to codigolocal, so a new column has to go into all three places. The empty text
            // is complemento and the fixed '0' is isento; an update overwrites both on the web.
            std::vector<db::ParamValue> v{texto(r.asString(1)),  texto(documento),      texto(digitos(r.asString(3))),
                                          texto(r.asString(4)),  texto(r.asString(5)),  texto(r.asString(6)),
                                          texto(QString()),      texto(r.asString(7)),  inteiro(numOuNulo(r, 8)),
                                          texto(r.asString(9)),  texto(r.asString(10)), texto(r.asString(11)),
                                          texto(r.asString(12)), texto(celular),        texto(QStringLiteral("0")),
                                          inteiro(local)};
            // A result of 0 means the web has no such customer and leads to the insert.
            const qint64 existente =
                documento.isEmpty() ? semDocumento.value(local, 0) : porDocumento.value(documento, 0);
            // One unit per row, so that a push cut short keeps what it sent.
            db::unitOfWork(web, [&] {
                if (existente > 0) {
                    // The update needs a seventeenth value, the web code for its where clause. The
                    // insert uses the sixteen as they are.
                    v.push_back(inteiro(existente));
                    web.run(QStringLiteral(
                                "update pessoa set tipo = ?, cnpj = ?, ie = ?, fantasia = ?, razao = ?, endereco = ?, "
                                "complemento = ?, numero = ?, codmun = ?, municipio = ?, bairro = ?, uf = ?, cep = ?, "
                                "celular1 = ?, "
                                "isento = ?, codigolocal = ? where codigo = ?"),
                            v);
                } else {
                    std::vector<db::Row> id;
                    web.run(QStringLiteral("insert into pessoa (tipo, cnpj, ie, fantasia, razao, endereco, "
                                           "complemento, numero, codmun, "
                                           "municipio, bairro, uf, cep, celular1, isento, codigolocal) values (?, ?, "
                                           "?, ?, ?, ?, ?, ?, ?, "
                                           "?, ?, ?, ?, ?, ?, ?) returning codigo"),
                            v, &id);
                    // The new web code is remembered, so a later local row with the same document
                    // updates this row instead of adding another. If the first of two such rows is
                    // inserted as 50, the second finds 50 and overwrites it, including
                    // codigolocal.
                    const qint64 novo = id.empty() ? 0 : id.front()[0].toLongLong();
                    if (documento.isEmpty())
                        semDocumento.insert(local, novo);
                    else
                        porDocumento.insert(documento, novo);
                }
            });
            ++n;
        });
    return n;
}

// Sends only the cities whose code the web does not have yet, each in its own unit of work. The
// result therefore counts inserts alone, unlike the other registers, which count updates too.
int TFrmSincronizar::SincronizaCidades()
{
    db::Connection &web = m_web.ConexaoAPP;
    const QSet<qint64> existentes = codigosWeb(web, QStringLiteral("cidade"));
    int n = 0;
    m_dados.Conexao.forEachRow(
        QStringLiteral("select CODIGO, DESCRICAO, CODUF, UF from CIDADE order by DESCRICAO"), {},
        [&](const db::RowReader &r) {
            if (existentes.contains(num(r, 0)))
                return; // a city is only ever inserted: its web name stays
            db::unitOfWork(web, [&] {
                web.run(QStringLiteral("insert into cidade (codigo, descricao, coduf, uf) values (?, ?, ?, ?)"),
                        {inteiro(num(r, 0)), texto(r.asString(1)), inteiro(numOuNulo(r, 2)), texto(r.asString(3))});
            });
            ++n;
        });
    return n;
}

// Pushes the company's active products with their prices and current stock. A product that is no
// longer active locally is not selected, so its web row stays as the last push left it.
int TFrmSincronizar::SincronizaProdutos()
{
    db::Connection &web = m_web.ConexaoAPP;
    const QSet<qint64> existentes = codigosWeb(web, QStringLiteral("produto"));
    int n = 0;
    m_dados.Conexao.forEachRow(
        QStringLiteral("select CODIGO, TIPO, DESCRICAO, CODBARRA, REFERENCIA, UNIDADE, PR_CUSTO, PR_VENDA, QTD_ATUAL "
                       "from PRODUTO where "
                       "EMPRESA = :E and ATIVO = 'S' order by CODIGO"),
        {{"E", m_dados.idEmpresa}}, [&](const db::RowReader &r) {
            // The code goes last because it is the where value of the update and also the last
            // column of the insert, so one list serves both statements. Prices and stock go
            // through exato to keep their decimals.
            std::vector<db::ParamValue> v{texto(r.asString(1)), texto(r.asString(2)), texto(r.asString(3)),
                                          texto(r.asString(4)), texto(r.asString(5)), exato(r, 6),
                                          exato(r, 7),          exato(r, 8),          inteiro(num(r, 0))};
            db::unitOfWork(web, [&] {
                // Tested against the codes read before the loop started. Codes are the same on
                // both sides for products, so no separate link column is needed.
                if (existentes.contains(num(r, 0)))
                    web.run(QStringLiteral("update produto set tipo = ?, descricao = ?, codbarra = ?, referencia = ?, "
                                           "unidade = ?, pr_custo = ?, "
                                           "pr_venda = ?, qtd_atual = ? where codigo = ?"),
                            v);
                else
                    web.run(QStringLiteral("insert into produto (tipo, descricao, codbarra, referencia, unidade, "
                                           "pr_custo, pr_venda, qtd_atual, "
                                           "codigo) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            v);
            });
            ++n;
        });
    return n;
}

// Pushes the active sellers, matched by code like the products; the name is the only column that
// can change.
int TFrmSincronizar::SincronizaVendedores()
{
    db::Connection &web = m_web.ConexaoAPP;
    const QSet<qint64> existentes = codigosWeb(web, QStringLiteral("vendedor"));
    int n = 0;
    m_dados.Conexao.forEachRow(QStringLiteral("select CODIGO, NOME from VENDEDORES where ATIVO = 'S' order by CODIGO"),
                               {}, [&](const db::RowReader &r) {
                                   db::unitOfWork(web, [&] {
                                       // The two statements take their values in opposite order:
                                       // the update has the name first and the code in its where
                                       // clause, the insert has the code first.
                                       if (existentes.contains(num(r, 0)))
                                           web.run(QStringLiteral("update vendedor set nome = ? where codigo = ?"),
                                                   {texto(r.asString(1)), inteiro(num(r, 0))});
                                       else
                                           web.run(QStringLiteral("insert into vendedor (codigo, nome) values (?, ?)"),
                                                   {inteiro(num(r, 0)), texto(r.asString(1))});
                                   });
                                   ++n;
                               });
    return n;
}

} // namespace orders
