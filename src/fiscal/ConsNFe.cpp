// The NF-e list: status tab, client, period, search column and order, every value bound; and the
// opening of the NF-e editor for a new note or one that may still change.
#include "fiscal/ConsNFe.h"

#include "fiscal/CadNFe.h"
#include "fiscal/DmNFe.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "fiscal/RelatoErroNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"

namespace fiscal {

using base::Currency;
using core::campo;
using namespace Qt::StringLiterals;

namespace {

// localiza puts its conditions and the "order by" in place of the marker, so the marker must stay
// at the very end and each condition must begin with " and ". The left join keeps a note in the
// list when its client row is missing.
const QString kLista =
    u"select m.*, p.RAZAO, p.EMAIL1, case m.SITUACAO when '1' then 'ABERTA' when '2' then 'TRANSMITIDA' "
    "when '3' then 'CANCELADA' when '4' then 'DUPLICIDADE' when '5' then 'INUTILIZADA' when '6' then 'DENEGADA' "
    "when '7' then 'CONTINGÊNCIA' end as VIRTUAL_SITUACAO "
    "from NFE_MASTER m left join PESSOA p on p.CODIGO = m.ID_CLIENTE "
    "where m.SITUACAO between '1' and '7' /*where*/"_s;

// The field each column orders by, in column order.
const char *const kOrdem[] = {"m.NUMERO", "m.DATA_EMISSAO", "m.DATA_SAIDA", "p.RAZAO",
                              "m.CHAVE",  "m.PROTOCOLO",    "m.TOTAL"};

// A note whose key was generated (and signed with it) keeps the series that key holds.
bool temChave(const QString &chave)
{
    return dfe::ChaveAcessoNoFormato(chave.trimmed());
}

} // namespace

TfrmConsNFe::TfrmConsNFe(core::TDados &dados, TdmNFe &dmNFe)
    : qryNFe(dados.Conexao), qryItens(dados.Conexao), qryCartas(dados.Conexao), m_dados(dados), m_nfe(dmNFe),
      m_empresa(dados.Conexao), m_parametros(dados.Conexao), m_terminal(dados.Conexao)
{
    // The default period runs from the first day of the current month to today: opened on the
    // 17th, it covers the 1st to the 17th.
    DataInicial = QDate(base::Clock::today().year(), base::Clock::today().month(), 1);
    DataFinal = base::Clock::today();
}

TfrmConsNFe::~TfrmConsNFe() = default;

const QStringList &TfrmConsNFe::TitulosDasAbas()
{
    static const QStringList abas{u"Aberta"_s,      u"Transmitida"_s, u"Cancelada"_s,   u"Duplicidade"_s,
                                  u"Inutilizada"_s, u"Denegada"_s,    u"Contingência"_s};
    return abas;
}

QString TfrmConsNFe::SituacaoDaAba(int aba)
{
    // The tab is clamped before 1 is added: tab 0 gives "1", tab 6 gives "7", and an index of 9
    // also gives "7", so the result is one of the seven statuses.
    return QString::number(std::clamp(aba, 0, 6) + 1);
}

const QStringList &TfrmConsNFe::TitulosDasColunas()
{
    // The position of a title is the column index kept in idx. CamposDasColunas, kOrdem and the
    // switch in localiza use the same positions, so a column that is moved or added here must
    // change in all of them.
    static const QStringList titulos{u"Número"_s, u"Dt.Emissão"_s, u"Dt.Saída"_s, u"Cliente"_s,
                                     u"Chave"_s,  u"Protocolo"_s,  u"Total"_s};
    return titulos;
}

const QStringList &TfrmConsNFe::CamposDasColunas()
{
    static const QStringList campos{u"NUMERO"_s, u"DATA_EMISSAO"_s, u"DATA_SAIDA"_s, u"RAZAO"_s,
                                    u"CHAVE"_s,  u"PROTOCOLO"_s,    u"TOTAL"_s};
    return campos;
}

TfrmConsNFe::Botoes TfrmConsNFe::BotoesDaAba(int aba)
{
    // The status goes through SituacaoDaAba, so an index out of range gets the buttons of the
    // nearest tab. Tab 1 (status "2") turns on cancel, letter, e-mail, print and WhatsApp; tab 0
    // leaves them all off.
    const QString s = SituacaoDaAba(aba);
    Botoes b;
    b.cancelar = b.cce = b.email = s == SituacaoNFe::Transmitida;
    b.recuperar = s == SituacaoNFe::Duplicidade;
    b.imprimir = s == SituacaoNFe::Transmitida || s == SituacaoNFe::Cancelada || s == SituacaoNFe::Contingencia;
    b.whats = s == SituacaoNFe::Transmitida || s == SituacaoNFe::Cancelada;
    return b;
}

void TfrmConsNFe::FormShow()
{
    abreEmpresa();
    // abreEmpresa has just looked the terminal up by name, so this test must follow it. The
    // warning does not stop the rest of the screen from loading.
    if (m_terminal.isEmpty())
        ui::dialogs().warning(u"Terminal não cadastrado!"_s);
    // The period and client are reset before the query runs, so showing the screen again does not
    // carry over an earlier filter of either.
    DataInicial = QDate(base::Clock::today().year(), base::Clock::today().month(), 1);
    DataFinal = base::Clock::today();
    Cliente = 0;
    localiza();
}

QString TfrmConsNFe::TituloDaColuna(int coluna) const
{
    // value() gives an empty string for an index outside the list, where at() would assert.
    const QString t = TitulosDasColunas().value(coluna);
    return coluna == idx ? u">>"_s + t : t;
}

QString TfrmConsNFe::lblLocalizar() const
{
    return u"F5 | Localizar <<"_s + TitulosDasColunas().value(idx) + u">>"_s;
}

void TfrmConsNFe::ClicaColuna(int coluna)
{
    if (coluna < 0 || coluna >= TitulosDasColunas().size())
        return;
    // A click on the current column flips the direction and a click on another one starts
    // ascending: from column 0 ascending, clicking 0 gives descending, and then clicking 3 orders
    // by RAZAO ascending.
    if (coluna == idx)
        vOrdem = vOrdem == u" ASC"_s ? u" DESC"_s : u" ASC"_s;
    else {
        vOrdem = u" ASC"_s;
        idx = coluna;
    }
    localiza(NovoPedidoFiltro());
}

void TfrmConsNFe::localiza(quint64 pedido)
{
    // Requests are numbered as they are made; an older one that arrives late is dropped.
    if (!m_pedidos.serve(pedido))
        return;
    // The filter text and the map of values are built side by side. The loop further down binds
    // every entry of the map by name, so a value may be added only when its placeholder is in the
    // text.
    QString filtro;
    QVariantMap p;
    if (Cliente != 0) {
        filtro += u" and m.ID_CLIENTE = :CLIENTE"_s;
        p.insert(u"CLIENTE"_s, Cliente);
    }
    filtro += u" and m.FKEMPRESA = :EMPRESA and m.DATA_EMISSAO between :INICIO and :FIM"_s;
    p.insert(u"EMPRESA"_s, m_dados.idEmpresa);
    p.insert(u"INICIO"_s, DataInicial);
    p.insert(u"FIM"_s, DataFinal);
    const QString texto = Pesquisa.trimmed();
    if (!texto.isEmpty()) {
        switch (idx) {
        // The number is compared as text from its start: "12" finds 12, 120 and 1234, but not 312.
        case 0: filtro += u" and cast(m.NUMERO as varchar(20)) like :TEXTO"_s; break;
        // Here the text only switches the condition on: anything not blank also limits DATA_SAIDA
        // to the period, reusing the two dates already bound. Column 1 has no case, so its text
        // adds no condition.
        case 2: filtro += u" and m.DATA_SAIDA between :INICIO and :FIM"_s; break;
        case 3: filtro += u" and p.RAZAO like :TEXTO"_s; break;
        case 4: filtro += u" and m.CHAVE like :TEXTO"_s; break;
        case 5: filtro += u" and m.PROTOCOLO like :TEXTO"_s; break;
        case 6: {
            // "1,5" reads as 1.50; a text that is no value filters nothing more.
            Currency minimo;
            if (Currency::tryParse(QString(texto).replace(u',', u'.'), minimo)) {
                // The typed amount is a lower limit, not an exact match: "100" lists totals of
                // 100.00 and above.
                filtro += u" and m.TOTAL >= :TOTAL"_s;
                p.insert(u"TOTAL"_s, QVariant::fromValue(minimo));
            }
            break;
        }
        default: break;
        }
        // :TEXTO is bound only if the chosen column used it, because the amount and date columns
        // leave it out of the SQL. The "%" comes at the end only, so these searches match the
        // beginning of the field.
        if (filtro.contains(u":TEXTO"_s))
            p.insert(u"TEXTO"_s, texto + u"%"_s);
    }
    filtro += u" and m.SITUACAO = :SITUACAO"_s;
    p.insert(u"SITUACAO"_s, SituacaoDaAba(Aba));
    // The order cannot be a bound value, so it is joined from kOrdem, with idx clamped to its
    // seven entries, and from the direction ClicaColuna sets. It comes last because no condition
    // may follow "order by".
    filtro += u" order by "_s + QLatin1String(kOrdem[std::clamp(idx, 0, 6)]) + vOrdem;

    qryNFe.close();
    qryNFe.setSql(QString(kLista).replace(u"/*where*/"_s, filtro));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        qryNFe.paramByName(it.key()).setValue(it.value());
    qryNFe.open();
    // The items belong to the list's current row, so they can be read only after the list is open.
    AbreItens();
}

Currency TfrmConsNFe::TotalDaLista()
{
    // A closed list totals zero; the sum is asked for only while the query is active.
    return qryNFe.active() ? qryNFe.sum(u"TOTAL"_s) : Currency();
}

QString TfrmConsNFe::ChaveAtual()
{
    return campoAtual("CHAVE").trimmed();
}

QString TfrmConsNFe::SituacaoAtual()
{
    return campoAtual("SITUACAO").trimmed();
}

int TfrmConsNFe::CodigoAtual()
{
    // 0 stands for "no current note": the actions on a stored note test for it before they read
    // fields or call the component.
    return qryNFe.active() && !qryNFe.isEmpty() ? int(campo(qryNFe, "CODIGO").asInteger()) : 0;
}

void TfrmConsNFe::AbreItens()
{
    qryItens.close();
    // The left join keeps an item whose product row is missing, with a null description.
    qryItens.setSql(u"select d.ITEM, d.COD_BARRA, p.DESCRICAO, d.QTD, d.UNIDADE, d.PRECO, d.TOTAL from NFE_DETALHE d "
                    "left join PRODUTO p on p.CODIGO = d.ID_PRODUTO where d.FKNFE = :NFE order by d.ITEM"_s);
    // On an empty list CodigoAtual gives 0, so the query is still opened, but for note 0 instead
    // of the note shown before.
    qryItens.paramByName(u"NFE"_s).setAsInteger(CodigoAtual());
    qryItens.open();
}

QList<TfrmConsNFe::ItemCliente> TfrmConsNFe::Clientes()
{
    // Code 0 is the value for which localiza leaves out the client condition, so this entry must
    // keep it.
    QList<ItemCliente> lista{{0, u"<todas os clientes"_s}};
    db::Query q(m_dados.Conexao);
    // Joining text with null gives null in SQL, so without coalesce a customer with no CNPJ would
    // lose the name from the entry too. "order by 2" sorts by the joined text, which starts with
    // the name.
    q.setSql(u"select CODIGO, trim(coalesce(RAZAO, '')) || ' | ' || trim(coalesce(CNPJ, '')) as TEXTO from PESSOA "
             "where CLI = 'S' order by 2"_s);
    q.open();
    for (q.first(); !q.eof(); q.next())
        lista.append({int(q.field(0).asInteger()), q.field(1).asString()});
    return lista;
}

void TfrmConsNFe::SelecionaReferencia(const QString &referencia)
{
    // A blank reference skips the lookup and gives 0, which removes the client filter at the next
    // localiza; this method does not re-query by itself.
    Cliente = referencia.trimmed().isEmpty() ? 0 : m_dados.buscacodigoPessoa(referencia.trimmed());
}

std::optional<TfrmConsNFe::EstadoEdicao> TfrmConsNFe::EstadoDaEdicao(const QString &situacao)
{
    // All permissions start as false, and each branch names only what its status allows. A new
    // field in EstadoEdicao therefore stays off until a branch turns it on.
    EstadoEdicao e;
    if (situacao == SituacaoNFe::Aberta) {
        e.gravar = e.sair = e.itens = e.cabecalho = e.numero = e.abas = true;
    } else if (situacao == SituacaoNFe::Duplicidade) {
        // Unlike an open note, one in duplicity keeps the header panel and the bottom tabs closed.
        e.gravar = e.sair = e.itens = e.numero = true;
    } else if (situacao == SituacaoNFe::Contingencia) {
        // A contingency note can be transmitted but not saved, and its items and header stay
        // closed.
        e.transmitir = e.numero = e.abas = true;
    } else {
        return std::nullopt;
    }
    return e;
}

void TfrmConsNFe::Novo(TfrmCadNFe &cad)
{
    abreEmpresa();
    // The editor's own defaults are set first; the values below then go over them. In the other
    // order NovaNota could replace them.
    cad.NovaNota();
    QVariantMap &c = cad.cabecalho;
    c.insert(u"FKEMPRESA"_s, m_dados.idEmpresa);
    c.insert(u"SITUACAO"_s, SituacaoNFe::Aberta);
    c.insert(u"DATA_EMISSAO"_s, base::Clock::today());
    c.insert(u"DATA_SAIDA"_s, base::Clock::today());
    for (const char *zero : {"FRETE", "OUTROS", "SEGURO", "DESCONTO", "PESOB", "PESOL", "TPPAG", "INDPAG"})
        c.insert(QString::fromLatin1(zero), 0);
    c.insert(u"FINALIDADE"_s, u"0"_s);
    c.insert(u"TIPO_FRETE"_s, 5);
    c.insert(u"MOVIMENTO"_s, u"S"_s);
    c.insert(u"MARCA"_s, u"MARCA"_s);
    c.insert(u"ESPECIE"_s, u"ESPECIE"_s);
    c.insert(u"OBSFISCO"_s, empresa("OBSFISCO"));
    // Without a default carrier the key is not inserted at all, so the header keeps whatever
    // NovaNota left there.
    if (const QString t = parametro("TRANSPORTADOR_PADRAO"); !t.isEmpty())
        c.insert(u"ID_TRANSPORTADOR"_s, t.toInt());
    c.insert(u"QVOL"_s, 1);
    c.insert(u"CONSUMIDOR_FINAL"_s, u"N"_s);
    c.insert(u"MODELO"_s, u"55"_s);
    c.insert(u"CFOP"_s, 5102);
}

std::optional<TfrmConsNFe::EstadoEdicao> TfrmConsNFe::Alterar(TfrmCadNFe &cad)
{
    const int codigo = CodigoAtual();
    if (codigo == 0)
        return std::nullopt;
    // The status is checked on the list's row before the editor is touched, so a refused note
    // leaves cad as it was.
    const std::optional<EstadoEdicao> estado = EstadoDaEdicao(SituacaoAtual());
    if (!estado) {
        ui::dialogs().information(u"Não é possivel alterar NFe Transmitida!"_s);
        return std::nullopt;
    }
    abreEmpresa();
    // The note is opened before the series is written, so that opening it does not replace the
    // series inserted below.
    cad.Abre(codigo);
    // The editor numbers notes of the parameters' NF-e series; a note that already holds its
    // key (a contingency note signed with it) keeps the series that key was made with.
    if (const QString serie = parametro("SERIE_NFE"); !serie.isEmpty() && !temChave(campoAtual("CHAVE")))
        cad.cabecalho.insert(u"SERIE"_s, serie.toInt());
    return estado;
}

void TfrmConsNFe::configura()
{
    abreEmpresa();
    if (m_parametros.isEmpty()) {
        ui::dialogs().information(u"Configure os parametros para emissão do NFCe!"_s);
        return;
    }
    m_nfe.ConfiguraNFe(u"NFe"_s);
}

void TfrmConsNFe::abreEmpresa()
{
    // The three lookups share one parameter name, :V, and are closed and read again on each call.
    // An action that begins with abreEmpresa therefore works with the settings stored at that
    // moment.
    const auto abre = [this](db::Query &q, const QString &sql, const QVariant &valor) {
        q.close();
        q.setSql(sql);
        q.paramByName(u"V"_s).setValue(valor);
        q.open();
    };
    abre(m_empresa, u"select * from EMPRESA where CODIGO = :V"_s, m_dados.idEmpresa);
    abre(m_parametros, u"select * from VENDAS_PARAMETROS where EMPRESA = :V"_s, m_dados.idEmpresa);
    abre(m_terminal, u"select * from VENDAS_TERMINAIS where NOME = :V"_s, m_dados.nometerminal);
}

QString TfrmConsNFe::empresa(const char *coluna)
{
    // A missing row reads like a blank column, so callers need only one test: a numeric setting
    // without a row becomes "" and toInt() turns it into 0.
    return m_empresa.active() && !m_empresa.isEmpty() ? campo(m_empresa, coluna).asString().trimmed() : QString();
}

QString TfrmConsNFe::parametro(const char *coluna)
{
    return m_parametros.active() && !m_parametros.isEmpty() ? campo(m_parametros, coluna).asString().trimmed()
                                                             : QString();
}

QString TfrmConsNFe::campoAtual(const char *coluna)
{
    // The text is returned as stored, unlike in empresa() and parametro(); callers that compare or
    // display it trim it themselves, while the XML is passed on unchanged.
    return qryNFe.active() && !qryNFe.isEmpty() ? campo(qryNFe, coluna).asString() : QString();
}

Currency TfrmConsNFe::moedaAtual(const char *coluna)
{
    return qryNFe.active() && !qryNFe.isEmpty() ? campo(qryNFe, coluna).asCurrency() : Currency();
}

void TfrmConsNFe::relataErro(const QString &origem, const QString &texto)
{
    // The chat report is the shop's opt-in and goes without keys, documents or addresses;
    // the user is told in every case.
    UltimoRelato = RelataErroNFe(m_dados, origem, texto);
    ui::dialogs().error(texto);
}

void TfrmConsNFe::periodo(db::Query &q)
{
    q.paramByName(u"E"_s).setAsInteger(m_dados.idEmpresa);
    q.paramByName(u"I"_s).setAsDate(DataInicial);
    q.paramByName(u"F"_s).setAsDate(DataFinal);
}

} // namespace fiscal
