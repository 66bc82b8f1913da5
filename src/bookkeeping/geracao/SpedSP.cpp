// The SPED Contribuições generation: the steps under the wait window, the run row, the staging,
// and blocks 0 and C of the EFD Contribuições writer filled from the staged run.
#include "bookkeeping/geracao/SpedSP.h"

#include "bookkeeping/BloqueioSped.h"
#include "bookkeeping/geracao/CamposSped.h"
#include "bookkeeping/SqlSped.h"

#include "platform/base/Error.h"

#include "sped/pis-cofins/Conversores.h"

#include <QDir>
#include <QHash>

#include <array>

namespace bookkeeping {

using namespace spedpiscofins;
using namespace campos;
using base::Currency;

namespace {

// The order is part of the contract: cstIcms uses a situation's index here as its offset inside
// the block of eleven codes that each origin digit has. Adding or moving an entry shifts the
// computed enum values.
const QStringList kSituacoesIcms{QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                                 QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("41"),
                                 QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("60"),
                                 QStringLiteral("70"), QStringLiteral("90")};
// itensDocumento casts an index of this list straight to TDAZuCstIpi, so the entries must stay in
// the order of that enum.
const QStringList kCstIpi{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                          QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("49"), QStringLiteral("50"),
                          QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"), QStringLiteral("54"),
                          QStringLiteral("55"), QStringLiteral("99")};

// The ICMS code among the 99 of an origin digit 0 to 8 and a situation of the list; any other
// (the Simples Nacional codes included) is left empty.
TDAZuCstIcms cstIcms(const QString &codigo)
{
    if (codigo.size() != 3 || codigo.at(0) < u'0' || codigo.at(0) > u'8')
        return sticmsNenhum;
    const qsizetype situacao = kSituacoesIcms.indexOf(QStringView(codigo).sliced(1));
    if (situacao < 0)
        return sticmsNenhum;
    // Value 0 is skipped and each origin takes eleven places: "060" gives 1 + 0 * 11 + 8 = 9,
    // "110" gives 1 + 1 * 11 + 1 = 13, and the last code, "890", gives 1 + 8 * 11 + 10 = 99.
    const auto valor = static_cast<TDAZuCstIcms>(1 + (codigo.at(0).unicode() - u'0') * 11 + int(situacao));
    // The arithmetic holds only while the writer's enum keeps this layout. Converting the value
    // back to text checks that, and a mismatch yields the empty code instead of a wrong one.
    return CstIcmsToText(valor) == codigo ? valor : sticmsNenhum;
}

// The PIS or COFINS code of the table; -1 for a blank or unknown one. Asked twice per item: the
// table's texts are written out once, and a two-digit code (every code of the table) is found by
// its number.
int cstPisCofins(const QString &codigo)
{
    // Built on the first call and kept for the life of the program. The loop starts just below
    // stpisNenhum, so the "none" value itself never becomes a match.
    static const QHash<QString, int> posicoes = [] {
        QHash<QString, int> p;
        for (int n = int(stpisNenhum) - 1; n >= 0; --n)
            p.insert(CstPisToText(static_cast<TDAZuCstPis>(n)), n); // backwards: a text keeps its first position
        return p;
    }();
    static const std::array<int, 100> porNumero = [] {
        std::array<int, 100> p;
        // The number is padded to two digits to match the table's texts, so 7 is looked up as
        // "07". Numbers without a code hold -1, which lets the fast path below return the slot
        // without a further check.
        for (int n = 0; n < 100; ++n)
            p[size_t(n)] = posicoes.value(QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')), -1);
        return p;
    }();
    // QChar::isDigit also accepts decimal digits of other scripts. The comparisons with 128 keep
    // those out, so the computed index stays between 0 and 99: "49" gives 4 * 10 + 9 = 49.
    if (codigo.size() == 2 && codigo.at(0).isDigit() && codigo.at(1).isDigit() && codigo.at(0).unicode() < 128
        && codigo.at(1).unicode() < 128)
        return porNumero[size_t((codigo.at(0).unicode() - u'0') * 10 + (codigo.at(1).unicode() - u'0'))];
    return codigo.isEmpty() ? -1 : posicoes.value(codigo, -1);
}

// What the generation left empty in an item, for the error list.
QString campoVazio(const QString &documento, int item, const QString &produto, const char *imposto, const QString &cst)
{
    // The last four texts go in through one multi-argument call, which replaces them in a single
    // pass. A percent sign followed by a digit in a product or tax code is therefore not taken for
    // another placeholder.
    return QStringLiteral("C170: documento %1, item %2 (produto %3): CST do %4 \"%5\" %6; o campo foi gravado vazio.")
        .arg(documento).arg(item).arg(produto, QLatin1String(imposto), cst,
                                      cst.isEmpty() ? QStringLiteral("em branco") : QStringLiteral("desconhecido"));
}

} // namespace

TFrmSpedSP::TFrmSpedSP(db::Connection &conexao, core::Sessao &sessao, TDadosSped &sped)
    : GeracaoSped(conexao, sessao, sped, QStringLiteral("_SPC_"), QStringLiteral("Sped Contribuições"),
                  QStringLiteral("Sped Contribuições Gerado com sucesso"))
{
    DAZuSPEDContribuicoes.SetDelimitador(QStringLiteral("|"));
    DAZuSPEDContribuicoes.SetReplaceDelimitador(false);
    DAZuSPEDContribuicoes.SetTrimString(true);
    DAZuSPEDContribuicoes.SetCurMascara(QStringLiteral("#0.00"));
    // 5.1: the file's decimal comma is the writer's own setting, never the process's.
    DAZuSPEDContribuicoes.SetDecimalSeparator(u',');
    // The callback captures this, and the writer is a member, so both end together. Messages the
    // writer raises land in memoError, next to those that itensDocumento and GeraBlocoC add
    // themselves.
    DAZuSPEDContribuicoes.SetOnError([this](const QString &m) { erro(m); });
}

TFrmSpedSP::~TFrmSpedSP() = default;

// Thresholds are tested from the newest down and the first one reached wins, so a new layout goes
// on top. A start of 01/08/2019 fails the 2020 test, passes that of 01/07/2019 and gets
// vlVersao310.
TDAZuCodVer TFrmSpedSP::versaoLeiaute(const QDate &inicio)
{
    if (inicio >= QDate(2020, 7, 1))
        return vlVersao320;
    if (inicio >= QDate(2019, 7, 1))
        return vlVersao310;
    if (inicio >= QDate(2018, 7, 1))
        return vlVersao202;
    if (inicio >= QDate(2012, 7, 1))
        return vlVersao201;
    return vlVersao200; // every start up to 30/06/2012, 28/02/2011 and before included
}

void TFrmSpedSP::FormShow() { QDir().mkpath(pastaSped()); }

void TFrmSpedSP::confereControles()
{
    // Assigned on every attempt, so a focus request left by an earlier failure is cleared once the
    // receipt is filled in. A receipt made only of blanks counts as missing.
    focoRecibo = CbTipo == u"SUBSTITUTO" && Edit1.trimmed().isEmpty();
    if (focoRecibo)
        throw base::Error(QStringLiteral("Digite o número do recibo do sped declarado anteriomente!"));
}

// Reading and the question come first, and answering No returns false before anything is stored.
// After that the run row, the staging, the registers and the file are produced inside one Executa
// call. Any exception empties the writer and is passed on to the caller.
bool TFrmSpedSP::GeraSped()
{
    // Declared before the try, so it stays in force through the question, the staging and the
    // file, and is released on every way out, exceptions included.
    BloqueioSped bloqueio(m_conexao, m_sessao.nometerminal, m_sessao.idUsuario, cbEmpresa);
    // 5.25: a generation that stopped half-way leaves no register and no started state behind.
    DAZuSPEDContribuicoes.LimpaRegistros();
    try {
        // This step has to come before the question: AbreConsultasSped looks up the run row that
        // confirmaNovaGeracao depends on. It also loads the company, settings and accountant rows
        // that the blocks read later.
        etapa(QStringLiteral("Consultando dados..."), [this] {
            AbreConsultasSped();
            DAZuSPEDContribuicoes.SetPath(pastaSped());
            DAZuSPEDContribuicoes.SetArquivo(edArq);
            DAZuSPEDContribuicoes.SetDT_INI(dtIni);
            DAZuSPEDContribuicoes.SetDT_FIN(dtFim);
        });
        if (!confirmaNovaGeracao(QStringLiteral("O SPED CONTRIBUIÇÕES deste mês já foi gerado!\r"
                                                "Deseja gerar o SPED CONTRIBUIÇÕES novamante?")))
            return false;
        QDir().mkpath(pastaSped());
        m_sped.Executa([this] {
            // The run row goes first because it sets CodSped, the key by which the staged
            // participants and products are selected in GeraBloco0Estabelecimento.
            etapa(QStringLiteral("Inserindo Sped..."), [this] { gravaExecucao(true, Edit1); });
            etapa(QStringLiteral("Renovando registros..."), [this] { m_sped.ApagaRegistro(); });
            if (!ckSemMovimento)
                etapa(QStringLiteral("Gerando dados..."), [this] { importaDocumentos(QStringLiteral("P")); });
            etapa(QStringLiteral("Gerando Sped..."), [this] {
                GeraBloco0();
                GeraBlocoC();
            });
            // Saving inside Executa means that a file that cannot be written raises there, and the
            // run is not recorded as if it had succeeded.
            DAZuSPEDContribuicoes.SaveFileTXT();
        });
    } catch (...) {
        DAZuSPEDContribuicoes.LimpaRegistros();
        throw;
    }
    return true;
}

void TFrmSpedSP::GeraBloco0()
{
    DAZuSPEDContribuicoes.SetDT_INI(dtIni);
    DAZuSPEDContribuicoes.SetDT_FIN(dtFim);
    DAZuSPEDContribuicoes.IniciaGeracao();
    TBloco_0 &b = DAZuSPEDContribuicoes.Bloco_0();
    TRegistro0000 *r = b.Registro0000New();
    r->COD_VER = versaoLeiaute(dtIni);
    // The previous receipt is written only for a substitute. confereControles has already refused
    // a blank one, so the trimmed text is not empty here.
    if (CbTipo == u"SUBSTITUTO") {
        r->TIPO_ESCRIT = tpEscrRetificadora;
        r->NUM_REC_ANTERIOR = Edit1.trimmed();
    } else {
        r->TIPO_ESCRIT = tpEscrOriginal;
    }
    r->DT_INI = dtIni;
    r->DT_FIN = dtFim;
    r->NOME = empresa("RAZAO");
    r->CNPJ = sql::semMascara(empresa("CNPJ"));
    r->UF = empresa("UF");
    r->COD_MUN = empresaInt("ID_CIDADE");
    r->SUFRAMA.clear();
    r->IND_NAT_PJ = indNatPJSocEmpresariaGeral;
    // A missing settings row or an empty column reads as an empty text and falls to the last
    // choice, industrial. The regime settings further down work the same way: a value that matches
    // no listed code takes the default branch.
    const QString atividade = config("IND_ATIV");
    r->IND_ATIV = atividade == u"P"   ? indAtivPrestadorServico
                  : atividade == u"C" ? indAtivComercio
                  : atividade == u"O" ? indAtivoOutros
                                      : indAtivIndustrial;
    // A month without movement ends block 0 here, with only registers 0000 and 0001 filled.
    // GeraBlocoC likewise stops after its opening register.
    b.Registro0001New()->IND_MOV = ckSemMovimento ? imSemDados : imComDados;
    if (ckSemMovimento)
        return;

    preencheContador(*b.Registro0100New(), contador());

    TRegistro0110 *regime = b.Registro0110New();
    // "2" selects the cumulative regime and "3" both regimes. "1", an empty setting and anything
    // else select the non-cumulative one.
    const QString incidencia = config("COD_INC_TRIB");
    regime->COD_INC_TRIB = incidencia == u"2"   ? codEscrOpIncCumulativo
                           : incidencia == u"3" ? codEscrOpIncAmbos
                                                : codEscrOpIncNaoCumulativo;
    regime->IND_APRO_CRED = config("IND_APRO_CRED") == u"2" ? indMetodoDeRateioProporcional : indMetodoApropriacaoDireta;
    regime->COD_TIPO_CONT = config("COD_TIPO_CONT") == u"2" ? codIndTipoAliqEspecificas : codIndTipoConExclAliqBasica;
    const QString cumulativo = config("IND_REG_CUM");
    regime->IND_REG_CUM = cumulativo == u"2"   ? codRegimeCompetEscritConsolidada
                          : cumulativo == u"9" ? codRegimeCompetEscritDetalhada
                                               : codRegimeCaixa;

    GeraBloco0Estabelecimento();

    // The file declares this single account, "01", and each C170 refers to it in COD_CTA. Changing
    // the code here requires the same change in itensDocumento.
    TRegistro0500 *conta = b.Registro0500New();
    conta->DT_ALT = dtIni;
    conta->COD_NAT_CC = ncgAtivo;
    conta->IND_CTA = indCTASintetica;
    conta->NIVEL = QStringLiteral("0");
    conta->COD_CTA = QStringLiteral("01");
    conta->NOME_CTA = empresa("RAZAO");
    conta->COD_CTA_REF = QStringLiteral("0");
    conta->CNPJ_EST = sql::semMascara(empresa("CNPJ"));
}

// Fills the establishment and the tables that go with it: participants, units and products of the
// run. One query object serves all of them in turn, so each result must be read to its end before
// the next is opened.
void TFrmSpedSP::GeraBloco0Estabelecimento()
{
    TBloco_0 &b = DAZuSPEDContribuicoes.Bloco_0();
    TRegistro0140 *e = b.Registro0140New();
    e->COD_EST = empresa("CODIGO");
    e->NOME = empresa("RAZAO");
    e->CNPJ = sql::semMascara(empresa("CNPJ"));
    e->UF = empresa("UF");
    e->IE = sql::semMascara(empresa("IE"));
    e->COD_MUN = empresaInt("ID_CIDADE");
    e->IM = empresa("IM");
    e->SUFRAMA.clear();

    const QVariantMap execucao{{QStringLiteral("sped"), m_sped.CodSped}};
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, QStringLiteral("select * from sped_participantes where fk_sped = :sped order by codigo"), execucao);
    for (q.first(); !q.eof(); q.next()) {
        TRegistro0150 *p = b.Registro0150New();
        preencheParticipante(*p, q, texto(q, "NOME"));
        p->ENDERECO = texto(q, "ENDERECO");
    }
    // Besides writing the unit registers, this returns the unit codes by staged key. It must run
    // before the product loop, which translates FK_UNIDADE through that map.
    const QHash<int, QString> unidades = unidades0190(b, q, m_sped.CodSped);
    sql::abre(q, QStringLiteral("select * from sped_produtos where fk_sped = :sped order by codigo"), execucao);
    for (q.first(); !q.eof(); q.next()) {
        TRegistro0200 *p = b.Registro0200New();
        p->COD_ITEM = texto(q, "FK_PRODUTO");
        p->DESCR_ITEM = texto(q, "DESCRICAO");
        p->COD_BARRA = texto(q, "COD_BARRA");
        // A key that is not in the map gives an empty unit, without an error.
        p->UNID_INV = unidades.value(inteiro(q, "FK_UNIDADE"));
        p->TIPO_ITEM = static_cast<TDAZuTipoItem>(ordinalTipoItem(texto(q, "TIPO_ITEM")));
        p->COD_NCM = texto(q, "COD_NCM");
    }
}

// percorreDocumentos drives the work through three callbacks. Before each pass the items of all
// its documents are read at once, then each document gets its C100 and its C170 registers, and
// after the pass the block is written out. This keeps memory use bounded by the pass, not by the
// month.
void TFrmSpedSP::GeraBlocoC()
{
    TBloco_C &c = DAZuSPEDContribuicoes.Bloco_C();
    c.RegistroC001New()->IND_MOV = ckSemMovimento ? imSemDados : imComDados;
    if (ckSemMovimento)
        return;
    TRegistroC010 *estabelecimento = c.RegistroC010New();
    estabelecimento->CNPJ = sql::semMascara(empresa("CNPJ"));
    estabelecimento->IND_ESCRI = IndEscriIndividualizado;

    const QHash<int, QString> unidades = unidadesDaExecucao();
    // Only the column list is filled in now. The second argument puts a literal "%1" back after
    // fk_c100, leaving a placeholder for the condition that selects the documents of a pass.
    sql::LinhasPorDocumento itens(m_conexao,
                                  QStringLiteral("select %1, codigo from sped_c170 where fk_c100 %2")
                                      .arg(kColunasItem, QStringLiteral("%1")),
                                  QStringLiteral("FK_C100"), {QStringLiteral("FK_PRODUTO"), QStringLiteral("CODIGO")});
    percorreDocumentos([&](db::Query &q) {
        TRegistroC100 *d = c.RegistroC100New();
        preencheC100(*d, q, tpSemPagamento);
        // This layout refuses leading zeros in the number.
        d->NUM_DOC = QString::number(inteiro(q, "NUM_DOC"));
        const QString situacao = texto(q, "COD_SIT");
        if (!soIdentificacao(situacao))
            d->IND_FRT = tfSemCobrancaFrete;
        const QString operacao = texto(q, "IND_OPER");
        // 5.24: a cancelled, denied or voided document (02 to 05) carries no items.
        const bool semItens = situacao == u"02" || situacao == u"03" || situacao == u"04" || situacao == u"05";
        // A document whose operation is neither "0" nor "1" keeps its C100 but gets no items, and
        // its header is then not compared with any sums.
        if ((operacao == u"0" || operacao == u"1") && !semItens) {
            // The items must be added while this C100 is the current one, because RegistroC170New
            // is called without naming a parent.
            const SomaDasLinhas soma = itensDocumento(itens, q.fieldByName(QStringLiteral("CODIGO")).value(), unidades,
                                                      d->NUM_DOC);
            // A header that disagrees with the sum of its items is only reported in the error
            // list; the document stays in the file as filled.
            if (const QString divergencia = cabecalhoDivergente(*d, soma, QStringLiteral("C170")); !divergencia.isEmpty())
                erro(divergencia);
        }
    }, [this] { DAZuSPEDContribuicoes.WriteBloco_C(false); },
       [&](const QList<QVariant> &documentos, const QList<QVariant> &) { itens.le(documentos); });
}

// Turns the rows already loaded for one document into C170 registers and returns their sums. A
// document without rows adds no register and returns the sums in their initial state.
campos::SomaDasLinhas TFrmSpedSP::itensDocumento(sql::LinhasPorDocumento &linhas, const QVariant &codigo,
                                                const QHash<int, QString> &unidades, const QString &documento)
{
    TBloco_C &c = DAZuSPEDContribuicoes.Bloco_C();
    int numero = 0;
    SomaDasLinhas soma;
    linhas.percorre(codigo, [&](db::Query &itens) {
        TRegistroC170 *i = c.RegistroC170New();
        // Incremented before use, so items count from 1 and the messages below quote the same
        // number that the register carries.
        preencheItem(*i, itens, ++numero, unidades);
        // A code that cstIcms cannot place is left empty without an entry in the error list,
        // unlike the PIS and COFINS codes below.
        i->CST_ICMS = cstIcms(texto(itens, "CST_ICMS").trimmed());
        i->IND_APUR = iaVazio;
        // 5.24: a blank or unknown code is left empty and listed, never made up.
        const QString ipi = texto(itens, "CST_IPI").trimmed();
        // The index doubles as the enum value: "05" gives 5 and "49", the next entry, gives 6.
        const qsizetype posIpi = kCstIpi.indexOf(ipi);
        i->CST_IPI = posIpi >= 0 ? static_cast<TDAZuCstIpi>(posIpi) : stipiVazio;
        // A blank IPI code is accepted silently and only an unknown one is listed, whereas for PIS
        // and COFINS a blank is listed too.
        if (posIpi < 0 && !ipi.isEmpty())
            erro(campoVazio(documento, numero, i->COD_ITEM, "IPI", ipi));
        const QString pis = texto(itens, "CST_PIS").trimmed();
        const int posPis = cstPisCofins(pis);
        i->CST_PIS = posPis >= 0 ? static_cast<TDAZuCstPis>(posPis) : stpisNenhum;
        if (posPis < 0)
            erro(campoVazio(documento, numero, i->COD_ITEM, "PIS", pis));
        // The rate decides for all three amounts. With a rate of zero, a staged base of 100.00 is
        // also written as zero, so base, rate and value never contradict each other on this point.
        const bool comPis = valor(itens, "ALIQ_PIS_PERC") > Currency();
        i->VL_BC_PIS = comPis ? valor(itens, "VL_BC_PIS") : Currency();
        i->ALIQ_PIS_PERC = comPis ? valor(itens, "ALIQ_PIS_PERC") : Currency();
        i->VL_PIS = comPis ? valor(itens, "VL_PIS") : Currency();
        const QString cofins = texto(itens, "CST_COFINS").trimmed();
        // The COFINS code is looked up in the PIS table and its position cast to the COFINS enum,
        // so both enums must list the same codes in the same order.
        const int posCofins = cstPisCofins(cofins);
        i->CST_COFINS = posCofins >= 0 ? static_cast<TDAZuCstCofins>(posCofins) : stcofinsNenhum;
        if (posCofins < 0)
            erro(campoVazio(documento, numero, i->COD_ITEM, "COFINS", cofins));
        // Tested apart from PIS, so an item may carry the amounts of one contribution and zeros
        // for the other.
        const bool comCofins = valor(itens, "ALIQ_COFINS_PERC") > Currency();
        i->VL_BC_COFINS = comCofins ? valor(itens, "VL_BC_COFINS") : Currency();
        i->ALIQ_COFINS_PERC = comCofins ? valor(itens, "ALIQ_COFINS_PERC") : Currency();
        i->VL_COFINS = comCofins ? valor(itens, "VL_COFINS") : Currency();
        i->COD_CTA = QStringLiteral("01");
        // Comes last because it adds up the filled register, not the staged row: the header is
        // held against what goes to the file.
        soma.soma(*i);
    });
    return soma;
}

} // namespace bookkeeping
