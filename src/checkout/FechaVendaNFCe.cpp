// The consumer receipt of a concluded sale: F4 issues the NFC-e online (or the CF-e of a SAT or
// MF-e company), F3 in offline contingency; GravaNFCe writes the sale's NFC-e rows with their
// taxes and tax estimates, numbered once per sale; the answer of the tax authority is stored and
// the sale finished and its DANFE printed only when the document exists for the authority.
#include "checkout/FechaVenda.h"

#include "checkout/Estoque_FI_Insuficiente.h"
#include "checkout/FinanceiroVenda.h"
#include "checkout/LinhaVenda.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/NFeConsulta.h"
#include "documents/nfe/NotasFiscais.h"
#include "documents/nfe/WebServicesNFe.h"
#include "fiscal/DMSat.h"
#include "fiscal/DmNFe.h"
#include "fiscal/PreenchimentoNFCe.h"
#include "fiscal/RespostaAutorizacao.h"
#include "fiscal/Situacao.h"
#include "fiscal/UtilFiscal.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/NextKey.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>

namespace checkout {

using base::Currency;
using core::campo;
using namespace Qt::StringLiterals;

namespace {

const QString kSemProduto = u"Não Existe Produto Cadastrado Para Venda!\rVá na tela cadastro de produtos\r e marque a opção "
                            "Permitir Venda"_s;

// The send met no authority: the connection failed or the answer never came. Only then is the
// sale issued in contingency; an answer of the authority (a rejection) is shown instead.
bool semConexao(const QString &erro)
{
    const QString t = erro.toUpper();
    for (const char *marca : {"12007", "12002", "12029", "10060", "TIMED OUT", "TEMPO LIMITE", "TEMPO DE ESPERA ESGOTADO",
                              "NÃO FOI POSSÍVEL COMUNICAR", "CONNECTION REFUSED", "COULDN'T CONNECT", "FAILED TO CONNECT",
                              "EMPTY REPLY"})
        if (t.contains(QString::fromUtf8(marca)))
            return true;
    return false;
}



// Re-enables a button however the flow ends.
struct Reabilita {
    bool &b;
    ~Reabilita() { b = true; }
};

} // namespace

fiscal::TdmNFe &TfrmFechaVenda::dmNFe()
{
    if (nfe)
        return *nfe;
    if (!fiscal::dmNFe)
        throw base::Error(u"O módulo de NFC-e não foi criado."_s);
    return *fiscal::dmNFe;
}

fiscal::TDMSat &TfrmFechaVenda::dmSat()
{
    if (sat)
        return *sat;
    if (!fiscal::DMSat)
        throw base::Error(u"O módulo SAT não foi criado."_s);
    return *fiscal::DMSat;
}

QString TfrmFechaVenda::tipoAplicativo() const
{
    return linha(m_dados.Conexao, u"select TIPO_APLICATIVO from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                 {{u"E"_s, m_dados.idEmpresa}})
        .value(u"TIPO_APLICATIVO"_s)
        .toString()
        .trimmed();
}

void TfrmFechaVenda::selecionaDanfe(bool comGrafico)
{
    const QString tipo = terminal("TIPOIMPRESSORA").trimmed();
    if (tipo == u"1"_s)
        dmNFe().ImpressoraA4NFCe(u"NFCe"_s);
    else if (tipo == u"3"_s && comGrafico)
        dmNFe().ImpressoraGraficoNFCe(u"NFCe"_s);
    else
        dmNFe().ImpressoraBobina(u"NFCe"_s);
}

void TfrmFechaVenda::abreGaveta()
{
    if (terminal("USAGAVETA") == u"S"_s)
        dmNFe().AbreGaveta();
}

bool TfrmFechaVenda::estoqueFiscalCoberto()
{
    try {
        TfrmEstoque_FI_Insuficiente::ChecaEstoqueFiscal(m_dados, venda.codigo, mostraEstoqueInsuficiente);
    } catch (const base::Error &e) {
        ui::dialogs().warning(e.message());
        return false;
    }
    return true;
}

void TfrmFechaVenda::cxTransmitirClick()
{
    if (m_dados.TerminalCaixa && botaoHabilitado.value(u"F4"_s, true)) {
        const QString tipo = tipoAplicativo();
        if (tipo != u"N"_s && tipo != u"S"_s && tipo != u"M"_s) {
            ui::dialogs().warning(kSemTipoAplicativo);
            return;
        }
    }
    emiteOnline();
}

void TfrmFechaVenda::emiteOnline()
{
    if (!m_dados.TerminalCaixa || !botaoHabilitado.value(u"F4"_s, true))
        return;
    botaoHabilitado[u"F4"_s] = false;
    Reabilita f4{botaoHabilitado[u"F4"_s]};
    bool terminou = false;
    try {
        progresso({u"0"_s});
        const QVariantMap p = linha(m_dados.Conexao, u"select VERSAODF, TIPO_APLICATIVO from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                    {{u"E"_s, m_dados.idEmpresa}});
        // A company that issues no receipt needs no version of one.
        const QString tipo = p.value(u"TIPO_APLICATIVO"_s).toString().trimmed();
        const bool nfce = tipo == u"N"_s, cfe = tipo == u"S"_s || tipo == u"M"_s;
        if (!nfce && !cfe)
            return;
        if (p.value(u"VERSAODF"_s).toInt() <= 2) {
            ui::dialogs().warning(u"Informe a Versão do NFCE "_s);
            m_dados.Conexao.commit();
            return;
        }
        // A row that holds a key was issued already: it is never built, sent or issued again
        // from here (the NFC-e screens take care of it), nor are the printers and devices set up
        // again for it.
        const QVariantMap existente = linha(
            m_dados.Conexao, u"select first 1 CODIGO, CHAVE, SITUACAO, XML from NFCE_MASTER where FK_VENDA = :V order by CODIGO desc"_s,
            {{u"V"_s, venda.codigo}});
        const QString chaveGuardada = existente.value(u"CHAVE"_s).toString().trimmed();
        if (!chaveGuardada.isEmpty()) {
            m_dados.Conexao.commit();
            const bool finalizada = linha(m_dados.Conexao, u"select SITUACAO from VENDAS_MASTER where CODIGO = :V"_s,
                                          {{u"V"_s, venda.codigo}})
                                        .value(u"SITUACAO"_s)
                                        .toString() == u"F"_s;
            // An online document (emission type 1 in its key) stored before its send, on a sale
            // that was never finished: the send's answer never came.
            const bool semResposta = nfce && existente.value(u"SITUACAO"_s).toString().trimmed() == fiscal::SituacaoNFCe::OffLine &&
                                     chaveGuardada.size() == 44 && chaveGuardada.at(34) == u'1';
            if (finalizada) {
                vFinalizou = fechar = true;
            } else if (semResposta) {
                terminou = retomaEnviada(existente.value(u"CODIGO"_s).toInt(), existente.value(u"XML"_s).toString());
                m_dados.Conexao.commit();
                if (terminou)
                    vFinalizou = fechar = true;
            } else {
                ui::dialogs().warning(u"A NFC-e desta venda já foi gerada (situação %1) e não será enviada novamente."_s.arg(
                    existente.value(u"SITUACAO"_s).toString().trimmed()));
            }
            return;
        }
        // This computer's terminal row, read afresh (the screen's own copy of it).
        leTerminal();
        if (nfce) {
            try {
                selecionaDanfe(true);
            } catch (const base::Error &) {
                // A receipt printer that cannot be reached (a new terminal names a serial port the
                // computer may not have) never stops the send: the print says what failed.
            }
            dmNFe().ConfiguraNFe(u"NFCe"_s);
        } else {
            dmSat().ConfiguraSAT();
        }
        progresso({u"25"_s});
        TipoEmissao = u"ON"_s;
        if (!estoqueFiscalCoberto()) {
            m_dados.Conexao.commit();
            return;
        }
        GravaNFCe();
        if (!core::existe(m_dados.Conexao, u"select 1 from NFCE_DETALHE where FKVENDA = :N"_s, {{u"N"_s, m_codigoNFCe}})) {
            ui::dialogs().warning(kSemProduto);
            m_dados.Conexao.commit();
            return;
        }
        progresso({u"50"_s});
        if (nfce) {
            dmNFe().DAZuNFe.NotasFiscais().Clear();
            PreencheNFCe(linha(m_dados.Conexao, u"select NUMERO from NFCE_MASTER where CODIGO = :C"_s, {{u"C"_s, m_codigoNFCe}})
                             .value(u"NUMERO"_s)
                             .toString());
            terminou = TransmiteNFCe();
        } else {
            EmiteCFe();
            terminou = true;
        }
    } catch (const base::Error &e) {
        m_dados.Conexao.commit();
        const QString texto = u"Erro ao transmitir venda: "_s + e.message();
        ui::dialogs().error(texto);
        throw base::Error(texto);
    }
    m_dados.Conexao.commit();
    if (terminou)
        vFinalizou = fechar = true;
}

void TfrmFechaVenda::cxOfflineClick()
{
    EmiteNFCeOffline(u'C');
}

int TfrmFechaVenda::GravaNFCe()
{
    db::Connection &c = m_dados.Conexao;
    leTerminal();
    const QVariantMap e = linhaEmpresa(m_dados);
    const QString crt = e.value(u"CRT"_s).toString().trimmed();
    const bool normal = crt != u"1"_s && crt != u"4"_s;
    const bool fiscal = e.value(u"EXIBE_ESTOQUE_FISCAL"_s).toString() == u"S"_s;
    // SAT and MF-e issue model-59 CF-e, numbered apart from the NFC-e.
    const QString tipo = tipoAplicativo();
    const QString modelo = tipo == u"S"_s || tipo == u"M"_s ? u"59"_s : u"65"_s;
    const QVariantMap v = linha(c, u"select * from VENDAS_MASTER where CODIGO = :V"_s, {{u"V"_s, venda.codigo}});
    const int fkEmpresa = v.value(u"FKEMPRESA"_s).isNull() ? m_dados.idEmpresa : v.value(u"FKEMPRESA"_s).toInt();
    c.commit();

    m_codigoNFCe = linha(c, u"select first 1 CODIGO from NFCE_MASTER where FK_VENDA = :V order by CODIGO desc"_s,
                         {{u"V"_s, venda.codigo}})
                       .value(u"CODIGO"_s)
                       .toInt();
    if (m_codigoNFCe == 0) {
        const QString serie = terminal("SERIE").trimmed();
        const bool usarInicial = terminal("USAR_NUMERO_INICIAL") == u"S"_s;
        const int inicial = terminal("NUMERACAO_INICIAL").toInt();
        // Two terminals never draw one number: the number is taken inside the inserting
        // transaction with its claim in NFCE_NUMERACAO, whose key refuses the second terminal's
        // claim of the same number; that terminal tries again with the next number. A refused
        // try gives its claim back, and a wait on another terminal's claim ends at the lock
        // time-out with the whole claim undone and said.
        db::unitOfWork(c, [&] {
            int tentativa = 0;
            db::retryOnKeyViolation(c, [&] {
                const int codigo = m_dados.Numerador(u"NFCE_MASTER"_s, u"CODIGO"_s, u"N"_s, {}, {});
                int numero = inicial > 0 ? inicial : 1;
                if (!usarInicial || tentativa++ > 0) {
                    // The numbers claimed count with the rows: a claim is never given twice.
                    const int maior = linha(c, u"select coalesce(max(N), 0) as N from (select NUMERO as N from NFCE_MASTER where "
                                               "SERIE = :S and FKEMPRESA = :E and coalesce(MODELO, '65') = :M union all select NUMERO "
                                               "from NFCE_NUMERACAO where SERIE = :S and FKEMPRESA = :E and MODELO = :M)"_s,
                                            {{u"S"_s, serie}, {u"E"_s, fkEmpresa}, {u"M"_s, modelo}})
                                          .value(u"N"_s)
                                          .toInt();
                    if (maior > 0)
                        numero = usarInicial ? std::max(numero, maior + 1) : maior + 1;
                }
                c.execSQL(u"insert into NFCE_NUMERACAO (FKEMPRESA, MODELO, SERIE, NUMERO) values (:E, :M, :S, :N)"_s,
                          {{u"E"_s, fkEmpresa}, {u"M"_s, modelo}, {u"S"_s, serie}, {u"N"_s, numero}});
                c.execSQL(u"insert into NFCE_MASTER (CODIGO, NUMERO, CNF, SERIE, MODELO, SITUACAO, FK_VENDA, FKEMPRESA, "
                          "ID_EMITENTE) values (:C, :N, :CNF, :S, :M, 'O', :V, :E, :E)"_s,
                          {{u"C"_s, codigo},
                           {u"N"_s, numero},
                           {u"CNF"_s, QString::number(docfiscal::GerarCodigoAleatorioDFe(numero))},
                           {u"S"_s, serie},
                           {u"M"_s, modelo},
                           {u"V"_s, venda.codigo},
                           {u"E"_s, fkEmpresa}});
                m_codigoNFCe = codigo;
            });
            if (usarInicial)
                c.execSQL(u"update VENDAS_TERMINAIS set USAR_NUMERO_INICIAL = 'N' where NOME = :N"_s,
                          {{u"N"_s, core::TDados::Getcomputer()}});
        });
    }

    // The header from the sale.
    {
        const Currency subtotal = comoValor(v.value(u"SUBTOTAL"_s)), desconto = comoValor(v.value(u"DESCONTO"_s)),
                       acrescimo = comoValor(v.value(u"ACRESCIMO"_s));
        db::Transaction t(c);
        c.execSQL(u"update NFCE_MASTER set ID_CLIENTE = coalesce(ID_CLIENTE, :CLI), FK_USUARIO = :U, FK_CAIXA = :CX, "
                  "FK_VENDEDOR = :VD, CPF_NOTA = :CPF, TIPO_DESCONTO = :TD, TROCO = :TR, DINHEIRO = :DI, OBSERVACOES = :OBS, "
                  "DATA_EMISSAO = :HOJE, DATA_SAIDA = :HOJE, SUBTOTAL = :SUB, DESCONTO = :DES, OUTROS = :OUT, TOTAL = :TOT "
                  "where CODIGO = :C"_s,
                  {{u"CLI"_s, v.value(u"ID_CLIENTE"_s)},
                   {u"U"_s, v.value(u"FK_USUARIO"_s)},
                   {u"CX"_s, v.value(u"FK_CAIXA"_s)},
                   {u"VD"_s, v.value(u"FK_VENDEDOR"_s)},
                   {u"CPF"_s, v.value(u"CPF_NOTA"_s)},
                   {u"TD"_s, v.value(u"TIPO_DESCONTO"_s)},
                   {u"TR"_s, v.value(u"TROCO"_s)},
                   {u"DI"_s, v.value(u"DINHEIRO"_s)},
                   {u"OBS"_s, v.value(u"OBSERVACOES"_s)},
                   {u"HOJE"_s, base::Clock::today()},
                   {u"SUB"_s, QVariant::fromValue(subtotal)},
                   {u"DES"_s, QVariant::fromValue(desconto)},
                   {u"OUT"_s, QVariant::fromValue(acrescimo)},
                   {u"TOT"_s, QVariant::fromValue(subtotal - desconto + acrescimo)},
                   {u"C"_s, m_codigoNFCe}});
        t.commit();
        c.commit();
    }

    // The items, rebuilt from the sale's.
    {
        db::Transaction t(c);
        c.execSQL(u"delete from NFCE_DETALHE where FKVENDA = :C"_s, {{u"C"_s, m_codigoNFCe}});
        t.commit();
        c.commit();
    }
    struct Item {
        int produto;
        Currency qtd, preco, valor, desconto, acrescimo, total;
    };
    QList<Item> itens;
    core::consulta(c,
                   u"select ID_PRODUTO, ID_PRODUTO_SIMILAR, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL from "
                   "VENDAS_DETALHE where FKVENDA = :V order by ITEM, CODIGO"_s,
                   {{u"V"_s, venda.codigo}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           // A substituted item is issued as its substitute, with the item's own
                           // quantity and unit price: the amounts stay those of the sale.
                           const int similar = int(campo(q, "ID_PRODUTO_SIMILAR").asInteger());
                           itens << Item{fiscal && similar > 0 ? similar : int(campo(q, "ID_PRODUTO").asInteger()),
                                         campo(q, "QTD").asCurrency(),
                                         campo(q, "PRECO").asCurrency(),
                                         campo(q, "VALOR_ITEM").asCurrency(),
                                         campo(q, "VDESCONTO").asCurrency(),
                                         campo(q, "ACRESCIMO").asCurrency(),
                                         campo(q, "TOTAL").asCurrency()};
                       }
                   });
    int numeroItem = 0;
    for (const Item &i : itens) {
        const QVariantMap p = linha(c,
                                    u"select P.CODIGO, P.DESCRICAO, P.CODBARRA, P.NCM, P.CFOP, P.CSTICMS, P.CSTS, P.CSOSN, P.CEST, "
                                    "P.TIPO, P.UNIDADE, P.ALIQ_ICM, P.REDUCAO_BASE, P.ALIQ_PIS, P.ALIQ_COF, I.CODIGO as IBPT, "
                                    "I.NACIONALFEDERAL, I.IMPORTADOSFEDERAL, I.ESTADUAL, I.MUNICIPAL from PRODUTO P left join "
                                    "IBPT I on I.CODIGO = P.NCM where P.CODIGO = :P"_s,
                                    {{u"P"_s, i.produto}});
        if (p.value(u"IBPT"_s).isNull()) {
            pagina = Pagina::PrecoNormal;
            throw base::Error(u"NCM do produto \"%1\" - \"%2\" Não foi encontrado!"_s.arg(
                QString::number(i.produto), p.value(u"DESCRICAO"_s).toString().trimmed()));
        }
        const Currency T = i.total;
        const Currency a = comoValor(p.value(u"ALIQ_ICM"_s)), r = comoValor(p.value(u"REDUCAO_BASE"_s));
        Currency baseIcms, valorIcms, aliqIcms;
        if (normal) {
            aliqIcms = a;
            baseIcms = r > Currency() ? T * (Currency(1) - r / 100) : (a > Currency() ? T : Currency());
            valorIcms = a / 100 * T * (Currency(1) - r / 100);
        }
        // PIS and COFINS leave the product's ICMS out of their base in every regime.
        const Currency B = T - T * a / 100;
        const Currency pis = comoValor(p.value(u"ALIQ_PIS"_s)), cof = comoValor(p.value(u"ALIQ_COF"_s));
        const QString cst = p.value(u"CSTICMS"_s).toString().trimmed();
        const bool nacional = !cst.isEmpty() && u"0345"_s.contains(cst.at(0));
        const QVariantMap d{
            {u"FK"_s, m_codigoNFCe},
            {u"ITEM"_s, ++numeroItem},
            {u"PROD"_s, i.produto},
            {u"BARRA"_s, p.value(u"CODBARRA"_s).toString().trimmed().left(14)},
            {u"NCM"_s, p.value(u"NCM"_s)},
            {u"CFOP"_s, p.value(u"CFOP"_s)},
            {u"CST"_s, cst.left(3)},
            {u"CSTS"_s, p.value(u"CSTS"_s).toString().trimmed().left(2)},
            {u"CSOSN"_s, p.value(u"CSOSN"_s)},
            {u"CEST"_s, p.value(u"CEST"_s)},
            {u"TIPO"_s, p.value(u"TIPO"_s).toString().trimmed().left(1)},
            {u"UN"_s, p.value(u"UNIDADE"_s).toString().trimmed().left(3)},
            {u"QTD"_s, QVariant::fromValue(i.qtd)},
            {u"PRECO"_s, QVariant::fromValue(i.preco)},
            {u"VALOR"_s, QVariant::fromValue(i.valor)},
            {u"DESC"_s, QVariant::fromValue(i.desconto)},
            {u"OUT"_s, QVariant::fromValue(i.acrescimo)},
            {u"BI"_s, QVariant::fromValue(baseIcms)},
            {u"AI"_s, QVariant::fromValue(aliqIcms)},
            {u"VI"_s, QVariant::fromValue(valorIcms)},
            {u"PR"_s, QVariant::fromValue(normal ? r : Currency())},
            {u"RB"_s, QVariant::fromValue(r)},
            {u"AC"_s, QVariant::fromValue(cof)},
            {u"BC"_s, QVariant::fromValue(cof > Currency() ? B.round(2) : Currency())},
            {u"VC"_s, QVariant::fromValue((cof * B / 100).round(2))},
            {u"AP"_s, QVariant::fromValue(pis)},
            {u"BP"_s, QVariant::fromValue(pis > Currency() ? B.round(2) : Currency())},
            {u"VP"_s, QVariant::fromValue((pis * B / 100).round(2))},
            {u"TM"_s, QVariant::fromValue(fiscal::parteDoTotal(T, fiscal::taxaIbpt(p.value(u"MUNICIPAL"_s).toString())))},
            {u"TE"_s, QVariant::fromValue(fiscal::parteDoTotal(T, fiscal::taxaIbpt(p.value(u"ESTADUAL"_s).toString())))},
            {u"TF"_s, QVariant::fromValue(nacional ? fiscal::parteDoTotal(T, fiscal::taxaIbpt(p.value(u"NACIONALFEDERAL"_s).toString())) : Currency())},
            {u"TI"_s, QVariant::fromValue(nacional ? Currency() : fiscal::parteDoTotal(T, fiscal::taxaIbpt(p.value(u"IMPORTADOSFEDERAL"_s).toString())))},
        };
        db::Transaction t(c);
        m_dados.InsereNumerado(u"NFCE_DETALHE"_s, u"CODIGO"_s, [&](int chave) {
            QVariantMap comChave = d;
            comChave.insert(u"COD"_s, chave);
            c.execSQL(u"insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, COD_BARRA, NCM, CFOP, CST, CST_PIS, "
                      "CST_COFINS, CSOSN, CEST, TIPO, UNIDADE, QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS, BASE_ICMS, ALIQ_ICMS, "
                      "VALOR_ICMS, P_REDUCAO_ICMS, REDUCAO_BASE, ALIQ_COFINS_ICMS, BASE_COFINS_ICMS, VALOR_COFINS_ICMS, "
                      "ALIQ_PIS_ICMS, BASE_PIS_ICMS, VALOR_PIS_ICMS, BASE_ISS, ALIQ_ISS, VALOR_ISS, TRIB_MUN, TRIB_EST, TRIB_FED, "
                      "TRIB_IMP) values (:COD, :FK, :ITEM, :PROD, :BARRA, :NCM, :CFOP, :CST, :CSTS, :CSTS, :CSOSN, :CEST, :TIPO, "
                      ":UN, :QTD, :PRECO, :VALOR, :DESC, :OUT, :BI, :AI, :VI, :PR, :RB, :AC, :BC, :VC, :AP, :BP, :VP, 0, 0, 0, "
                      ":TM, :TE, :TF, :TI)"_s,
                      comChave);
        });
        t.commit();
        c.commit();
    }

    // The header's totals from its items.
    const QVariantMap s = linha(
        c,
        u"select coalesce(sum(VALOR_ITEM), 0) as SUB, coalesce(sum(VDESCONTO), 0) as DES, coalesce(sum(OUTROS), 0) as OUT, "
        "coalesce(sum(BASE_ICMS), 0) as BI, coalesce(sum(VALOR_ICMS), 0) as VI, coalesce(sum(BASE_ISS), 0) as BS, "
        "coalesce(sum(VALOR_ISS), 0) as VS, coalesce(sum(BASE_PIS_ICMS), 0) as BP, coalesce(sum(VALOR_PIS_ICMS), 0) as VP, "
        "coalesce(sum(BASE_COFINS_ICMS), 0) as BC, coalesce(sum(VALOR_COFINS_ICMS), 0) as VC, coalesce(sum(TRIB_MUN), 0) as TM, "
        "coalesce(sum(TRIB_IMP), 0) as TI, coalesce(sum(TRIB_EST), 0) as TE, coalesce(sum(TRIB_FED), 0) as TF "
        "from NFCE_DETALHE where FKVENDA = :C"_s,
        {{u"C"_s, m_codigoNFCe}});
    const auto soma = [&s](const char *n) { return QVariant::fromValue(comoValor(s.value(QString::fromLatin1(n))).round(2)); };
    QVariantMap h{{u"C"_s, m_codigoNFCe}};
    for (const char *n : {"BS", "VS", "BP", "VP", "BC", "VC", "TM", "TI", "TE", "TF", "SUB", "DES"})
        h.insert(QString::fromLatin1(n), soma(n));
    h.insert(u"BI"_s, normal ? soma("BI") : QVariant::fromValue(Currency()));
    h.insert(u"VI"_s, normal ? soma("VI") : QVariant::fromValue(Currency()));
    h.insert(u"OUT"_s, soma("OUT"));
    h.insert(u"TOT"_s, QVariant::fromValue(comoValor(s.value(u"SUB"_s)) - comoValor(s.value(u"DES"_s)) +
                                           comoValor(s.value(u"OUT"_s))));
    db::Transaction t(c);
    c.execSQL(u"update NFCE_MASTER set BASEICMS = :BI, TOTALICMS = :VI, BASEISS = :BS, TOTALISS = :VS, BASEICMSPIS = :BP, "
              "TOTALICMSPIS = :VP, BASEICMSCOF = :BC, TOTALICMSCOFINS = :VC, TRIB_MUN = :TM, TRIB_IMP = :TI, TRIB_EST = :TE, "
              "TRIB_FED = :TF, SUBTOTAL = :SUB, DESCONTO = :DES, OUTROS = :OUT, TOTAL = :TOT where CODIGO = :C"_s,
              h);
    t.commit();
    c.commit();
    return m_codigoNFCe;
}

void TfrmFechaVenda::PreencheNFCe(const QString &numero)
{
    fiscal::OpcoesNFCe o;
    o.Numero = numero;
    o.Contingencia = TipoEmissao == u"OFF"_s;
    o.TotalComparado = comoValor(linha(m_dados.Conexao, u"select TOTAL from VENDAS_MASTER where CODIGO = :V"_s, {{u"V"_s, venda.codigo}})
                                     .value(u"TOTAL"_s));
    o.Csosn101Como102 = true;
    o.ReducaoCst20 = true;
    o.TextoCst20Padrao =
        u"Crédito presumido na base de cálculo do ICMS 77,5% de acordo com a resolução nº004 de 17 de janeiro de 2017"_s;
    fiscal::PreenchimentoNFCe(m_dados, dmNFe()).Preenche(m_codigoNFCe, o);
}

void TfrmFechaVenda::gravaRetorno(const QString &situacao, bool datas, const QString &chave, const QString &protocolo,
                                  const QString &xml)
{
    QString sql = u"update NFCE_MASTER set SITUACAO = :S, FLAG = 'N', ABERTO = 'N', FK_VENDA = :V"_s;
    QVariantMap p{{u"S"_s, situacao}, {u"V"_s, venda.codigo}, {u"C"_s, m_codigoNFCe}};
    if (!chave.isNull()) {
        sql += u", CHAVE = :CHAVE, PROTOCOLO = :P, XML = :XML"_s;
        p.insert(u"CHAVE"_s, chave);
        p.insert(u"P"_s, protocolo);
        p.insert(u"XML"_s, xml);
    }
    if (datas) {
        const QDateTime agora = base::Clock::now();
        sql += u", DATA_EMISSAO = :D, DATA_SAIDA = :D, HORA_EMISSAO = :H, HORA_SAIDA = :H"_s;
        p.insert(u"D"_s, agora.date());
        p.insert(u"H"_s, agora.time());
    }
    db::unitOfWork(m_dados.Conexao, [&] { m_dados.Conexao.execSQL(sql + u" where CODIGO = :C"_s, p); });
}

void TfrmFechaVenda::finalizaFiscal(const std::function<void()> &recibo)
{
    // The receipt's row, its fiscal stock and the sale's finishing with its register movement are
    // one unit of work: run again whole when another terminal moved the same products' stock at
    // the same moment, never half stored.
    db::unitOfWork(m_dados.Conexao, [&] {
        recibo();
        FinanceiroVenda(m_dados, venda.codigo).FinalizaVenda(u"S"_s);
    });
    ExcluiPagamentosZerados();
}

bool TfrmFechaVenda::trataAutorizada(nfe::NotaFiscal *nota, const QString &chave, const QString &protocolo, const QString &xml)
{
    // The authorised file is kept when the component holds the document (not when another key,
    // queried alone, holds the number).
    if (nota)
        nota->GravarXML();
    core::TDMEstoque *est = estoque ? estoque : core::DMEstoque;
    if (!est)
        throw base::Error(u"O serviço de estoque não foi criado."_s);
    finalizaFiscal([&] {
        gravaRetorno(fiscal::SituacaoNFCe::Transmitido, true, chave, protocolo, xml);
        est->AtualizaEstoqueFiscal(u"NFCE"_s, m_codigoNFCe, u"S"_s, empresa("EXIBE_ESTOQUE_FISCAL"));
    });
    progresso({u"100"_s});
    // The drawer hangs on the receipt printer: the roll prints the DANFE as well then, so a
    // drawer that cannot be reached is said once and the print is not tried.
    try {
        abreGaveta();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return true;
    }
    if (terminal("IMPRIME") != u"S"_s || ui::dialogs().question(u"Deseja Imprimir NFC-e?"_s, u"Confirmação"_s)) {
        try {
            dmNFe().DAZuNFe.NotasFiscais().Imprimir();
        } catch (const base::Error &e) {
            // The receipt is authorised and stored: the failed print is said, the sale stays finished.
            ui::dialogs().error(e.message());
            return true;
        }
        if (empresa("EXIBE_ESTOQUE_FISCAL") == u"S"_s && m_dados.vMudouEstoque)
            ImprimeDAV();
    }
    return true;
}

bool TfrmFechaVenda::TransmiteNFCe()
{
    nfe::TDAZuNFe &componente = dmNFe().DAZuNFe;
    if (!linha(m_dados.Conexao, u"select CHAVE from NFCE_MASTER where CODIGO = :C"_s, {{u"C"_s, m_codigoNFCe}})
             .value(u"CHAVE"_s)
             .toString()
             .trimmed()
             .isEmpty())
        return false;
    nfe::NotaFiscal &nota = componente.NotasFiscais()[0];
    // Its key and signed XML are stored before it leaves: an answer that never comes is recovered
    // by the key, and the document the authority may hold is the one on the row.
    nota.Assinar();
    const QString chave = nota.NFe().infNFe.ID.mid(3);
    gravaRetorno(fiscal::SituacaoNFCe::OffLine, false, chave, QString(), nota.XML());
    progresso({u"75"_s});
    return enviaNFCe(nota, chave);
}

std::optional<bool> TfrmFechaVenda::consultaEnviada(const QString &chave, const QString &assinado)
{
    nfe::TDAZuNFe &componente = dmNFe().DAZuNFe;
    nfe::TNFeConsulta &consulta = componente.WebServices().Consulta();
    try {
        componente.Consultar();
    } catch (const base::Error &) {
        return std::nullopt;
    }
    if (nfe::TDAZuNFe::CstatProcessado(consulta.cStat)) {
        nfe::NotaFiscal *consultado = componente.NotasFiscais().Count() > 0 ? &componente.NotasFiscais()[0] : nullptr;
        return trataAutorizada(consultado, chave, consulta.Protocolo,
                               consultado ? fiscal::DocumentoDaNota(*consultado) : assinado);
    }
    // Denied, cancelled or voided: what the authority holds is stored and said.
    if (const std::optional<QString> situacao = fiscal::SituacaoNFCeDaAutorizacao(consulta.cStat);
        situacao && *situacao != fiscal::SituacaoNFCe::Duplicidade) {
        gravaRetorno(*situacao, true, chave, consulta.Protocolo, assinado);
        throw base::Error(u"Retorno:"_s + QString::number(consulta.cStat) + u" - "_s + consulta.XMotivo);
    }
    return false;
}

bool TfrmFechaVenda::enviaNFCe(nfe::NotaFiscal &nota, const QString &chave)
{
    nfe::TDAZuNFe &componente = dmNFe().DAZuNFe;
    nfe::TNFeRecepcao &envio = componente.WebServices().Enviar();
    QString falha;
    bool ok = false;
    try {
        ok = componente.Enviar(u"1"_s, false, true, false);
    } catch (const base::Error &e) {
        falha = e.message();
    }
    int cStat = envio.cStatProtocolo > 0 ? envio.cStatProtocolo : envio.cStatLote;
    if (ok && falha.isEmpty() && cStat == 0)
        cStat = 100;
    const QString retorno = u"Retorno:"_s + QString::number(cStat) + u" - "_s + envio.xMotivo;
    std::optional<QString> situacao = fiscal::SituacaoNFCeDaAutorizacao(cStat);
    if (!situacao && falha.toUpper().contains(u"DUPLICIDADE"_s)) {
        cStat = 204;
        situacao = fiscal::SituacaoNFCe::Duplicidade;
    }
    if (!situacao) {
        if (falha.isEmpty() && !ok && cStat == 0)
            return false;
        if (cStat == 0 && semConexao(falha)) {
            // The authority may have authorised what it never answered (a lost or late answer):
            // the key sent is queried first, and only a key it does not hold is issued again in
            // contingency, under the same number.
            if (consultaEnviada(chave, nota.XML()).value_or(false))
                return true;
            ui::dialogs().warning(u"Falha na conexão com o servidor SEFAZ!\r\nNFCe será emitido em contingência!"_s);
            EmiteNFCeOffline(u'T');
            return vFinalizou;
        }
        // The authority answered and refused: nothing of this document stands, so the row goes back
        // to no key and the sale stays open for the operator to mend and send again.
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(u"update NFCE_MASTER set CHAVE = null, XML = null where CODIGO = :C"_s, {{u"C"_s, m_codigoNFCe}});
        });
        // An error of the issue: the conclusion stops here and does not ask again.
        throw base::Error(cStat > 0 ? retorno : falha);
    }
    if (*situacao == fiscal::SituacaoNFCe::Transmitido) {
        return trataAutorizada(&nota, chave, nota.NFe().procNFe.nProt, fiscal::DocumentoDaNota(nota));
    }
    if (*situacao == fiscal::SituacaoNFCe::Duplicidade) {
        // 204: this key is at the authority already; 539: the number is held by the key the
        // answer names. Its protocol is queried, never a second document sent.
        const QString daResposta = fiscal::ChaveDaResposta(envio.xMotivo);
        const QString consultada = cStat == 539 && !daResposta.isEmpty() ? daResposta : chave;
        // A query by key alone clears the component's documents: what is needed of this one is
        // read now.
        const QString assinado = nota.XML();
        if (consultada == chave) {
            if (consultaEnviada(chave, assinado).value_or(false))
                return true;
            // No confirmation: the row is marked a duplicate for the NFC-e screens.
            gravaRetorno(fiscal::SituacaoNFCe::Duplicidade, true, chave, QString(), assinado);
            throw base::Error(retorno);
        }
        nfe::TNFeConsulta &consulta = componente.WebServices().Consulta();
        try {
            componente.Consultar(consultada);
        } catch (const base::Error &) {
            // No confirmation: the row is marked a duplicate below for the NFC-e screens.
        }
        const bool processada = nfe::TDAZuNFe::CstatProcessado(consulta.cStat);
        // Another key holds the number: its protocol is kept, but that document is not this one
        // (nor known to be this sale's), so the sale is not finished on it; the NFC-e screens
        // settle the row.
        gravaRetorno(fiscal::SituacaoNFCe::Duplicidade, true, consultada, processada ? consulta.Protocolo : QString(), assinado);
        throw base::Error(retorno);
    }
    // Denied, cancelled or voided: stored with the authority's protocol when it gave one and shown;
    // the sale is no finished fiscal sale, the operator decides what follows.
    const QString xml =
        envio.ProtocoloRetornado.isEmpty() ? nota.XML() : fiscal::DocumentoComProtocolo(nota, envio.XMLProtocolo);
    gravaRetorno(*situacao, true, chave, envio.ProtocoloRetornado, xml);
    throw base::Error(retorno);
}

bool TfrmFechaVenda::retomaEnviada(int codigo, const QString &xml)
{
    // The document went out, or was about to, when the terminal stopped: the authority may hold
    // it. It is settled as it was sent, before anything else of the sale: the key queried,
    // authorised → the sale finished with it; unknown → the same document sent again.
    m_codigoNFCe = codigo;
    leTerminal();
    selecionaDanfe(true);
    dmNFe().ConfiguraNFe(u"NFCe"_s);
    nfe::TNotasFiscais &notas = dmNFe().DAZuNFe.NotasFiscais();
    notas.Clear();
    if (!notas.LoadFromString(xml) || notas.Count() == 0)
        throw base::Error(u"O XML da NFC-e desta venda não pôde ser lido."_s);
    notas.Assinar(); // as it was sent (a row stored unsigned is signed as the send signed it)
    TipoEmissao = u"ON"_s;
    const QString chave = notas[0].NFe().infNFe.ID.mid(3);
    if (consultaEnviada(chave, xml).value_or(false))
        return true;
    return enviaNFCe(notas[0], chave);
}

void TfrmFechaVenda::EmiteNFCeOffline(QChar modo)
{
    if (!m_dados.TerminalCaixa)
        return;
    QElapsedTimer tempo;
    tempo.start();
    const auto fim = [this] {
        m_dados.Conexao.commit();
        botaoHabilitado[u"F4"_s] = true;
    };
    nfe::TDAZuNFe &componente = dmNFe().DAZuNFe;
    try {
        if (modo == u'C') {
            progresso({u"0"_s});
            leTerminal();
            selecionaDanfe(false);
            dmNFe().ConfiguraNFe(u"NFCe"_s);
            progresso({u"25"_s});
            if (linha(m_dados.Conexao, u"select VERSAODF from VENDAS_PARAMETROS where EMPRESA = :E"_s, {{u"E"_s, m_dados.idEmpresa}})
                    .value(u"VERSAODF"_s)
                    .toInt() <= 2) {
                ui::dialogs().warning(u"Informe a Versão do NFCE "_s);
                return fim();
            }
            const QVariantMap existente = linha(m_dados.Conexao, u"select first 1 CHAVE from NFCE_MASTER where FK_VENDA = :V order by CODIGO desc"_s,
                                                {{u"V"_s, venda.codigo}});
            if (!existente.value(u"CHAVE"_s).toString().trimmed().isEmpty()) {
                ui::dialogs().warning(u"A NFC-e desta venda já foi gerada e não será emitida novamente."_s);
                return fim();
            }
            if (!estoqueFiscalCoberto())
                return fim();
            GravaNFCe();
            if (!core::existe(m_dados.Conexao, u"select 1 from NFCE_DETALHE where FKVENDA = :N"_s, {{u"N"_s, m_codigoNFCe}})) {
                ui::dialogs().warning(kSemProduto);
                return fim();
            }
            progresso({u"50"_s});
        }
        // Both modes issue a document of their own: emission type 9 with its contingency time and
        // reason, its own key and signature. The document of a failed online send claims a normal
        // emission and is never the one printed.
        TipoEmissao = u"OFF"_s;
        componente.NotasFiscais().Clear();
        PreencheNFCe(linha(m_dados.Conexao, u"select NUMERO from NFCE_MASTER where CODIGO = :C"_s, {{u"C"_s, m_codigoNFCe}})
                         .value(u"NUMERO"_s)
                         .toString());
        progresso({u"75"_s});
        nfe::NotaFiscal &nota = componente.NotasFiscais()[0];
        nota.Assinar();
        nota.Validar();
        // A document the authority would refuse is never the row's: stored, its key would hold the
        // sale and stop every later issue of it.
        QString erros;
        if (!componente.NotasFiscais().ValidarRegrasdeNegocios(erros)) {
            const QString duracao = QTime(0, 0).addMSecs(int(tempo.elapsed())).toString(u"hh:mm:ss:zzz"_s);
            ui::dialogs().warning(u"Erros encontrados\r"_s + erros + u"\r"_s + u"\r\n"_s + u"\r"_s + u"Tempo: "_s + duracao);
            return fim();
        }
        finalizaFiscal(
            [&] { gravaRetorno(fiscal::SituacaoNFCe::OffLine, true, nota.NFe().infNFe.ID.mid(3), QString(), nota.XML()); });
        progresso({u"100"_s});
        vFinalizou = fechar = true;
        try {
            abreGaveta();
        } catch (const base::Error &) {
            // The receipt is issued and the sale finished; the screen closes without a print.
            return fim();
        }
        if (terminal("IMPRIME") != u"S"_s || ui::dialogs().question(u"Deseja Imprimir Contingência?"_s, u"Confirmação"_s)) {
            try {
                componente.NotasFiscais().Imprimir();
                if (empresa("EXIBE_ESTOQUE_FISCAL") == u"S"_s && m_dados.vMudouEstoque)
                    ImprimeDAV();
            } catch (const base::Error &e) {
                ui::dialogs().error(e.message());
            }
        }
    } catch (const base::Error &) {
        fim();
        throw;
    }
    fim();
}

} // namespace checkout
