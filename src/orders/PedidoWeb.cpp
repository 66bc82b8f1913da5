// The pull of web customers and web quotes into the shop database.
#include "orders/PedidoWeb.h"

#include "orders/DadosWeb.h"
#include "orders/OrdemServico.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace orders {

using base::Currency;

namespace {

// Wraps the amount as a Currency inside the QVariant, so a bound parameter carries the exact
// decimal value and is not turned into a double on the way to the database.
QVariant dinheiro(const Currency &c)
{
    return QVariant::fromValue(c);
}

// Digits of a stored document, whatever punctuation it was stored with, as SQL on PESSOA.CNPJ.
const QString kDigitosCnpj = QStringLiteral(
    "replace(replace(replace(replace(replace(coalesce(CNPJ, ''), '.', ''), '-', ''), '/', ''), ' ', ''), ',', '')");

struct LinhaWeb {
    int produto = 0;
    Currency qtd, preco, total;
};

} // namespace

// Sets the query up on the web connection but leaves it closed; reabreLista opens it. Both dados
// and web are kept as references, so they have to outlive this object.
TFrmPedidoWeb::TFrmPedidoWeb(core::TDados &dados, TDadosWeb &web)
    : qryOrcamentos(web.ConexaoAPP), m_dados(dados), m_web(web)
{
    // The left join keeps a quote whose customer has no row in pessoa; its razao, cnpj and tipo
    // are then null. The filter on 'A' is also what drops a quote from the list after
    // ImportaOrcamentos has set it to 'B'.
    qryOrcamentos.setSql(QStringLiteral(
        "select o.*, p.razao, p.cnpj, p.tipo from orcamento o left join pessoa p on p.codigo = o.fk_cliente "
        "where o.situacao = 'A' order by o.data, o.codigo"));
    qryOrcamentos.setReadOnly(true);
}

TFrmPedidoWeb::~TFrmPedidoWeb() = default;

// Lays the digits over a mask: each '0' takes the next digit and each other mark is copied. So
// 12345678901 gives 123.456.789-01 and 12345678000195 gives 12.345.678/0001-95. Missing digits
// become spaces, and digits beyond the mask's fourteen places are dropped.
QString TFrmPedidoWeb::FormataDocumento(const QString &documento)
{
    // A blank document returns plain zeros, without punctuation. ImportaOrcamentos compares
    // against this exact text to recognise a quote without a customer document, so the two must
    // change together.
    if (documento.trimmed().isEmpty())
        return QStringLiteral("00000000000000");
    const QString d = base::onlyDigits(documento);
    const QString mascara = d.size() == 11 ? QStringLiteral("000.000.000-00") : QStringLiteral("00.000.000/0000-00");
    QString saida;
    // Counts the digits used, apart from the position in the mask, because punctuation marks move
    // the mask forward without using a digit.
    qsizetype k = 0;
    for (QChar m : mascara) {
        if (m != u'0') {
            saida += m;
            continue;
        }
        saida += k < d.size() ? d.at(k) : u' ';
        ++k;
    }
    return saida.trimmed();
}

void TFrmPedidoWeb::reabreLista()
{
    // Closing first makes open run the select again, so quotes that changed state on the web side
    // since the last load are picked up or dropped.
    qryOrcamentos.close();
    qryOrcamentos.open();
}

void TFrmPedidoWeb::Atualizar()
{
    btnAtualizarHabilitado = false;
    // The destructor enables the button again on every way out of the method, including an
    // exception, so a failed refresh does not leave it disabled.
    struct Volta {
        TFrmPedidoWeb &t;
        ~Volta() { t.btnAtualizarHabilitado = true; }
    } volta{*this};
    TDadosWeb::acao([this] {
        m_web.reconecta();
        if (m_web.ConexaoAPP.connected())
            reabreLista();
    });
}

void TFrmPedidoWeb::Baixar()
{
    btnBaixarHabilitado = false;
    // Same guard as in Atualizar, for the other button. It lasts until the method ends, so the
    // button stays disabled through the message and the refresh that follow the pull.
    struct Volta {
        TFrmPedidoWeb &t;
        ~Volta() { t.btnBaixarHabilitado = true; }
    } volta{*this};
    TDadosWeb::acao([this] {
        m_web.reconecta();
        if (!m_web.ConexaoAPP.connected())
            return;
        // Customers go first because each quote then looks for its customer by CODIGO_WEB in
        // PESSOA. In the other order, a quote from a new web customer could find no local person
        // to point to.
        ImportaClientes();
        ImportaOrcamentos();
    });
    ui::dialogs().information(QStringLiteral("Sincronização Conluida!"));
    // Reloads the list after the pull, so the quotes just marked 'B' leave it.
    Atualizar();
}

// Copies the unlinked web customers into memory, then gives each one two separate steps: a local
// unit of work that finds or inserts the person, and a web unit that writes the local code back.
// Keeping them apart means a failed link back does not undo the person already stored.
int TFrmPedidoWeb::ImportaClientes()
{
    db::Connection &web = m_web.ConexaoAPP;
    std::vector<db::Row> clientes;
    std::vector<db::FieldDef> campos;
    // The rows are held in memory, so the web unit of work is finished before any local write
    // starts. Clearing the vector first keeps the result right even if the body runs more than
    // once.
    db::unitOfWork(web, [&] {
        clientes.clear();
        // A codigolocal of null or 0 counts as not linked. The column order matters: the insert
        // below reads the values by position, from 0 for codigo to 12 for celular1.
        web.run(QStringLiteral("select codigo, tipo, cnpj, ie, razao, fantasia, endereco, municipio, bairro, uf, "
                               "codmun, cep, celular1 "
                               "from pessoa where coalesce(codigolocal, 0) = 0 order by razao"),
                {}, &clientes, &campos);
    });
    const int empresa = m_dados.idEmpresa;
    int puxados = 0;
    for (const db::Row &r : clientes) {
        const auto t = [&r](int i) { return r[size_t(i)].toString(); };
        const int codigoWeb = int(r[0].toLongLong());
        int local = 0;
        try {
            db::unitOfWork(m_dados.Conexao, [&] {
                // Pulled before while the link back failed: the same person, never a second one.
                local = core::primeiroInteiro(
                    m_dados.Conexao,
                    QStringLiteral("select first 1 CODIGO from PESSOA where CODIGO_WEB = :W and EMPRESA = :E "
                                   "order by CODIGO"),
                    {{"W", codigoWeb}, {"E", empresa}});
                // Leaves only the unit of work, not the loop. The code found stays in local, and
                // the link back below is tried again with it.
                if (local > 0)
                    return;
                local = m_dados.InsereNumerado(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), [&](int chave) {
                    // Columns the web app does not supply get fixed values: NUMERO 'SN', today as
                    // DT_CADASTRO, and zero for payment day, limit and salary. CLI and ATIVO are
                    // 'S' and the flags after them 'N', so the person also meets the filter
                    // TFrmSincronizar::SincronizaClientes uses when it pushes customers.
                    m_dados.Conexao.execSQL(QStringLiteral("insert into PESSOA (CODIGO, CODIGO_WEB, EMPRESA, TIPO, "
                                                           "CNPJ, IE, RAZAO, FANTASIA, ENDERECO, "
                                                           "MUNICIPIO, BAIRRO, UF, CODMUN, CEP, CELULAR1, NUMERO, "
                                                           "DT_CADASTRO, DIA_PGTO, LIMITE, SALARIO, "
                                                           "ISENTO, CLI, ATIVO, FATURA, CHEQUE, CCF, SPC, FORN, FUN, "
                                                           "FAB, TRAN, ADM, ATENDENTE, TECNICO) "
                                                           "values (:C, :W, :E, :TIPO, :CNPJ, :IE, :RAZAO, :FANTASIA, "
                                                           ":ENDERECO, :MUNICIPIO, :BAIRRO, :UF, "
                                                           ":CODMUN, :CEP, :CELULAR1, 'SN', :HOJE, 0, 0, 0, '2', 'S', "
                                                           "'S', 'N', 'N', 'N', 'N', 'N', 'N', "
                                                           "'N', 'N', 'N', 'N', 'N')"),
                                            {{"C", chave},
                                             {"W", codigoWeb},
                                             {"E", empresa},
                                             {"TIPO", t(1)},
                                             {"CNPJ", FormataDocumento(t(2))},
                                             {"IE", t(3)},
                                             {"RAZAO", t(4)},
                                             {"FANTASIA", t(5)},
                                             {"ENDERECO", t(6)},
                                             {"MUNICIPIO", t(7)},
                                             {"BAIRRO", t(8)},
                                             {"UF", t(9)},
                                             {"CODMUN", r[10]},
                                             {"CEP", t(11)},
                                             {"CELULAR1", t(12)},
                                             {"HOJE", base::Clock::today()}});
                });
            });
        } catch (const std::exception &) {
            continue; // this customer stays in the app for the next pull; the others go on
        }
        // Counted once the local side is done. A person found from an earlier pull counts too, and
        // so does one whose link back fails just below.
        ++puxados;
        // The link back; should it fail the person is found by its web code next time.
        try {
            // A failure here is swallowed on purpose: codigolocal stays unset, so the next pull
            // selects the customer again and only the link is left to write.
            db::unitOfWork(web, [&] {
                web.execSQL(QStringLiteral("update pessoa set codigolocal = :L where codigo = :W"),
                            {{"L", local}, {"W", codigoWeb}});
            });
        } catch (const std::exception &) {
        }
    }
    return puxados;
}

// Looks for the web code first, since it names the person exactly, and falls back to the document.
// For the second search, 12.345.678/0001-95 and 12345678000195 in PESSOA both reduce to the same
// fourteen digits. If several rows match, the lowest CODIGO wins.
int TFrmPedidoWeb::clienteLocal(int codigoWeb, const QString &digitos)
{
    const int empresa = m_dados.idEmpresa;
    // A quote without a customer arrives with a null fk_cliente, which converts to 0. It skips
    // this search and goes by the document alone.
    if (codigoWeb > 0) {
        const int c = core::primeiroInteiro(
            m_dados.Conexao,
            QStringLiteral("select first 1 CODIGO from PESSOA where CODIGO_WEB = :W and EMPRESA = :E "
                           "order by CODIGO"),
            {{"W", codigoWeb}, {"E", empresa}});
        if (c > 0)
            return c;
    }
    // Stored with or without punctuation: the digits decide.
    return core::primeiroInteiro(m_dados.Conexao,
                                 QStringLiteral("select first 1 CODIGO from PESSOA where ") + kDigitosCnpj +
                                     QStringLiteral(" = :D order by CODIGO"),
                                 {{"D", digitos}});
}

// Handles one quote at a time in a fixed order: read its lines from the web, write header and
// lines in one local unit of work, then mark it on the web. Nothing is caught here, so an
// exception ends the loop and leaves the later quotes at 'A' for another pull.
int TFrmPedidoWeb::ImportaOrcamentos()
{
    db::Connection &web = m_web.ConexaoAPP;
    std::vector<db::Row> orcamentos;
    // The whole list of headers is read before the loop, so setting quotes to 'B' along the way
    // does not disturb what is being walked through.
    db::unitOfWork(web, [&] {
        orcamentos.clear();
        web.run(QStringLiteral("select o.codigo, o.codigolocal, o.fk_cliente, p.cnpj, o.fk_vendedor, "
                               "o.forma_pagamento, o.data, o.subtotal, "
                               "o.desconto, o.total from orcamento o left join pessoa p on p.codigo = o.fk_cliente "
                               "where o.situacao = 'A' "
                               "order by o.data, o.codigo"),
                {}, &orcamentos);
    });
    int puxados = 0;
    for (const db::Row &o : orcamentos) {
        const int codigoWeb = int(o[0].toLongLong());
        std::vector<db::Row> itens;
        std::vector<db::FieldDef> campos;
        // The lines are fetched before the local unit of work opens, so a web error at this point
        // leaves the local quote as it was.
        db::unitOfWork(web, [&] {
            itens.clear();
            web.run(
                QStringLiteral(
                    "select fk_produto, qtd, preco, total from orcamento_item where fk_orcamento = ? order by codigo"),
                {db::ParamValue{db::FieldType::Integer, 0, codigoWeb}}, &itens, &campos);
        });
        // If the join found no person, o[3] is null and converts to empty text, which comes back
        // as the fourteen zeros tested below.
        const QString documento = FormataDocumento(o[3].toString());
        int local = 0;
        db::unitOfWork(m_dados.Conexao, [&] {
            // The local copy: by the link the app kept, else by the web code a pull stored (the
            // link back may have failed after the local commit).
            local = o[1].isValid() && o[1].toLongLong() > 0
                        ? core::primeiroInteiro(m_dados.Conexao,
                                                QStringLiteral("select CODIGO from ORCAMENTO where CODIGO = :C"),
                                                {{"C", o[1].toLongLong()}})
                        : 0;
            // Reached when the app holds no link, and also when it holds one but that ORCAMENTO
            // row no longer exists.
            if (local <= 0)
                local = core::primeiroInteiro(
                    m_dados.Conexao,
                    QStringLiteral("select first 1 CODIGO from ORCAMENTO where CODIGO_WEB = :W and "
                                   "FKEMPRESA = :E order by CODIGO"),
                    {{"W", codigoWeb}, {"E", m_dados.idEmpresa}});
            // Starts as a quote for the unnamed consumer, customer code 1 with no address. The
            // keys double as column names for both statements below. The empty values are listed
            // on purpose: on an update they clear what an earlier pull stored. Money comes as
            // whole hundredths, so 1550 with scale -2 is 15.50.
            QVariantMap cab{{"CODIGO_WEB", codigoWeb},
                            {"FKEMPRESA", m_dados.idEmpresa},
                            {"CNPJ", documento},
                            {"CLIENTE", QStringLiteral("CONSUMIDOR FINAL")},
                            {"FK_CLIENTE", 1},
                            {"ENDERECO", QVariant()},
                            {"NUMERO", QVariant()},
                            {"CIDADE", QVariant()},
                            {"BAIRRO", QVariant()},
                            {"UF", QVariant()},
                            {"CEP", QVariant()},
                            {"FKVENDEDOR", o[4]},
                            {"FORMA_PAGAMENTO", o[5]},
                            {"SITUACAO", QStringLiteral("A")},
                            {"DATA", o[6]},
                            {"SUBTOTAL", dinheiro(Currency::fromScaled(o[7].toLongLong(), -2))},
                            {"DESCONTO", dinheiro(Currency::fromScaled(o[8].toLongLong(), -2))},
                            {"TOTAL", dinheiro(Currency::fromScaled(o[9].toLongLong(), -2))}};
            // With a blank document the person search is skipped and the CONSUMIDOR FINAL values
            // set above stay.
            if (documento != QLatin1String("00000000000000") && documento != QLatin1String("00000000000")) {
                const int pessoa = clienteLocal(int(o[2].toLongLong()), base::onlyDigits(documento));
                const QVariantMap p = core::linha(
                    m_dados.Conexao,
                    QStringLiteral("select CODIGO, RAZAO, ENDERECO, NUMERO, MUNICIPIO, BAIRRO, UF, CEP from "
                                   "PESSOA where CODIGO = :P"),
                    {{"P", pessoa}});
                // If no person was found the map p is empty: CLIENTE becomes empty text,
                // FK_CLIENTE null, and the address columns stay empty. The name is cut to 50
                // characters.
                cab[QStringLiteral("CLIENTE")] = p.value(QStringLiteral("RAZAO")).toString().left(50);
                cab[QStringLiteral("FK_CLIENTE")] = p.isEmpty() ? QVariant() : p.value(QStringLiteral("CODIGO"));
                // Each pair is the quote's column and the PESSOA column it is filled from. The
                // names differ only for the city, CIDADE from MUNICIPIO.
                for (const auto &[destino, origem] : {std::pair{"ENDERECO", "ENDERECO"},
                                                      {"NUMERO", "NUMERO"},
                                                      {"CIDADE", "MUNICIPIO"},
                                                      {"BAIRRO", "BAIRRO"},
                                                      {"UF", "UF"},
                                                      {"CEP", "CEP"}})
                    cab[QString::fromLatin1(destino)] = p.value(QString::fromLatin1(origem));
            }
            // Taken before CODIGO goes into the map, so the key stays out of the update's set list
            // and is not named twice in the insert.
            QStringList nomes = cab.keys();
            if (local > 0) {
                QStringList sets;
                // Builds one piece per column, such as TOTAL = :TOTAL, so the parameter names
                // match the keys of cab.
                for (const QString &n : nomes)
                    sets << n + QStringLiteral(" = :") + n;
                cab[QStringLiteral("CODIGO")] = local;
                m_dados.Conexao.execSQL(QStringLiteral("update ORCAMENTO set ") + sets.join(QStringLiteral(", ")) +
                                            QStringLiteral(" where CODIGO = :CODIGO"),
                                        cab);
            } else {
                // The new key is known only inside the callback, so the callback adds it to a copy
                // of the header and inserts that. The returned key goes into local, which the
                // lines and the web mark use next.
                local = m_dados.InsereNumerado(QStringLiteral("ORCAMENTO"), QStringLiteral("CODIGO"), [&](int chave) {
                    QVariantMap v = cab;
                    v[QStringLiteral("CODIGO")] = chave;
                    // Both joins run over the same list, which keeps columns and parameters in
                    // step: names A and B would give (CODIGO, A, B) values (:CODIGO, :A, :B).
                    m_dados.Conexao.execSQL(QStringLiteral("insert into ORCAMENTO (CODIGO, ") +
                                                nomes.join(QStringLiteral(", ")) +
                                                QStringLiteral(") values (:CODIGO, :") +
                                                nomes.join(QStringLiteral(", :")) + QStringLiteral(")"),
                                            v);
                });
            }
            // The web lines replace the local ones; names are filled when the editor opens.
            m_dados.Conexao.execSQL(QStringLiteral("delete from ORCAMENTO_ITEM where FK_ORCAMENTO = :O"),
                                    {{"O", local}});
            // Numbers the lines from 1 in the order of their web codigo, and is stored as ITEM.
            // Since the old lines are deleted first, every pull numbers them afresh.
            int n = 0;
            for (const db::Row &i : itens) {
                ++n;
                m_dados.InsereNumerado(QStringLiteral("ORCAMENTO_ITEM"), QStringLiteral("CODIGO"), [&](int chave) {
                    // The scales differ: quantities come in thousandths and money in hundredths.
                    // So 1500, 1050 and 1575 are stored as 1.500 units at 10.50, total 15.75.
                    m_dados.Conexao.execSQL(
                        QStringLiteral(
                            "insert into ORCAMENTO_ITEM (CODIGO, FK_PRODUTO, FK_ORCAMENTO, QTD, PRECO, TOTAL, "
                            "ITEM) values (:C, :P, :O, :Q, :PR, :T, :N)"),
                        {{"C", chave},
                         {"P", i[0]},
                         {"O", local},
                         {"Q", dinheiro(Currency::fromScaled(i[1].toLongLong(), -3))},
                         {"PR", dinheiro(Currency::fromScaled(i[2].toLongLong(), -2))},
                         {"T", dinheiro(Currency::fromScaled(i[3].toLongLong(), -2))},
                         {"N", n}});
                });
            }
        });
        // Only now, with the local copy committed, is the web quote marked pulled.
        db::unitOfWork(web, [&] {
            // If this fails, the quote is still 'A' and its local copy already exists. The next
            // pull finds that copy by CODIGO_WEB and updates it instead of inserting a second one.
            web.execSQL(QStringLiteral("update orcamento set codigolocal = :L, situacao = 'B' where codigo = :W"),
                        {{"L", local}, {"W", codigoWeb}});
        });
        ++puxados;
    }
    return puxados;
}

} // namespace orders
