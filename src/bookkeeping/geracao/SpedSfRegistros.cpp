// The SPED Fiscal register filling: blocks 0, C, E, H and 1 of the EFD ICMS/IPI writer from the
// staged run, the company row and its SPED settings.
#include "bookkeeping/geracao/SpedSf.h"

#include "bookkeeping/geracao/CamposSped.h"
#include "bookkeeping/SqlSped.h"

#include "platform/base/Error.h"

#include <QHash>
#include <QSet>

namespace bookkeeping {

using namespace spedfiscal;
using namespace campos;
using base::Currency;

namespace {

// Fills blocks 0, C, E, H and 1 of the SPED writer from the rows staged under one run, found by
// the run code in m_sped.CodSped. GeraBloco0 starts the generation, so it has to run before the
// methods that fill the other blocks. GeraBlocoC adds up the ICMS of its C190 lines in m_debitos
// and m_creditos, and GeraBlocoE turns those two sums into the assessment, so block C has to be
// complete before block E. GeraBlocoB1 opens block 1, to which Gera1601 adds the card totals. The
// company row and its SPED settings decide which optional registers appear.
const QStringList kCstIpiEntrada{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                 QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("49")};

} // namespace

void TFrmSpedSf::GeraBloco0()
{
    // Started here, not by SaveFileTXT, so that block C can be written in passes.
    DAZuSPEDFiscal.IniciaGeracao();
    TBloco_0 &b = DAZuSPEDFiscal.Bloco_0();
    TRegistro0000 *r = b.Registro0000New();
    QString aviso;
    r->COD_VER = versaoLeiaute(dtIni, &aviso);
    if (!aviso.isEmpty())
        erro(aviso);
    // Only the exact text "SUBSTITUTO" marks a replacement file; any other choice, an empty one
    // included, goes out as an original.
    r->COD_FIN = CbTipo == u"SUBSTITUTO" ? raSubstituto : raOriginal;
    r->NOME = empresa("RAZAO");
    r->CNPJ = sql::semMascara(empresa("CNPJ"));
    r->UF = empresa("UF");
    r->IE = sql::semMascara(empresa("IE"));
    r->COD_MUN = empresaInt("ID_CIDADE");
    r->IM = empresa("IM");
    r->SUFRAMA.clear();
    const QString perfil = config("IND_PERFIL");
    // Profile A is the fallback: a blank or unknown IND_PERFIL ends there, and only "B" and "C"
    // select the others.
    r->IND_PERFIL = perfil == u"B" ? pfPerfilB : perfil == u"C" ? pfPerfilC : pfPerfilA;
    // The same IND_ATIV setting is tested again in GeraBlocoE, where "I" adds the IPI period; the
    // two tests must agree on what counts as industrial.
    r->IND_ATIV = config("IND_ATIV") == u"I" ? atIndustrial : atOutros;
    b.Registro0001New()->IND_MOV = imComDados;

    TRegistro0005 *e = b.Registro0005New();
    e->FANTASIA = empresa("FANTASIA");
    e->CEP = empresa("CEP");
    e->ENDERECO = empresa("ENDERECO");
    e->NUM = empresa("NUMERO");
    e->COMPL = empresa("COMPLEMENTO");
    e->BAIRRO = empresa("BAIRRO");
    e->FONE = sql::semMascara(empresa("FONE"));
    e->FAX = sql::semMascara(empresa("FAX"));
    e->EMAIL = empresa("EMAIL");

    preencheContador(*b.Registro0100New(), contador());

    GeraBloco0Itens();
}

// Participants come first, then the units, then the items, because the items need the map of unit
// texts. One query object serves all the selects, so each result must be read to its end before
// the next sql::abre replaces it.
void TFrmSpedSf::GeraBloco0Itens()
{
    TBloco_0 &b = DAZuSPEDFiscal.Bloco_0();
    const QVariantMap execucao{{QStringLiteral("sped"), m_sped.CodSped}};
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, QStringLiteral("select * from sped_participantes where fk_sped = :sped order by codigo"), execucao);
    for (q.first(); !q.eof(); q.next()) {
        TRegistro0150 *p = b.Registro0150New();
        preencheParticipante(*p, q, semAcentos(texto(q, "NOME")));
        p->ENDERECO = texto(q, "ENDERECO").trimmed();
    }
    // Maps a unit's code to its text. Both UNID_INV and UNID_CONV are taken from this map, so an
    // item and its conversions name units in the same way.
    const QHash<int, QString> unidades = unidades0190(b, q, m_sped.CodSped);
    // 5.21: a conversion only for a unit the item's entry documents use beside its stock unit.
    QHash<int, QStringList> outrasUnidades;
    // Collects, for each product, the units of its lines on entry documents (ind_oper '0') of
    // models 55 and 65. Lines without a unit are skipped, and the stock unit may still be in the
    // list; it is sorted out in the item loop.
    sql::abre(q, QStringLiteral("select distinct i.fk_produto, i.fk_unidade from sped_c170 i"
                                " join sped_c100 c on c.codigo = i.fk_c100 where c.fk_sped = :sped"
                                " and c.ind_oper = '0' and c.cod_mod in ('55', '65') order by 1, 2"),
              execucao);
    for (q.first(); !q.eof(); q.next())
        if (!q.field(1).isNull())
            outrasUnidades[q.field(0).asInteger()] << unidades.value(q.field(1).asInteger());
    sql::abre(q, QStringLiteral("select * from sped_produtos where fk_sped = :sped order by codigo"), execucao);
    for (q.first(); !q.eof(); q.next()) {
        TRegistro0200 *p = b.Registro0200New();
        p->COD_ITEM = texto(q, "FK_PRODUTO");
        p->DESCR_ITEM = semAcentos(texto(q, "DESCRICAO"));
        p->COD_BARRA = texto(q, "COD_BARRA").trimmed();
        // A unit code that is not in the map gives an empty text here, as QHash::value returns a
        // default QString.
        p->UNID_INV = unidades.value(inteiro(q, "FK_UNIDADE"));
        p->TIPO_ITEM = static_cast<TDAZuTipoItem>(ordinalTipoItem(texto(q, "TIPO_ITEM")));
        p->COD_NCM = texto(q, "COD_NCM");
        // The select is distinct by unit code, but two codes can carry the same text. With codes 3
        // and 8 both reading "CX", this set lets only the first one write a 0220.
        QSet<QString> vistas;
        for (const QString &unidade : outrasUnidades.value(inteiro(q, "FK_PRODUTO"))) {
            // An empty text means the code was not in the map. For an item stocked in "UN" whose
            // entries use "UN" and "CX", the first is passed over and one 0220 is written, for
            // "CX".
            if (unidade.isEmpty() || unidade == p->UNID_INV || vistas.contains(unidade))
                continue;
            vistas.insert(unidade);
            // The staging keeps no conversion factor: the documents' quantities are taken as
            // they were typed, one to one.
            TRegistro0220 *conversao = b.Registro0220New();
            conversao->UNID_CONV = unidade;
            conversao->FAT_CONV = 1;
        }
    }
}

// Walks the run's documents in passes. percorreDocumentos gets three callbacks: one that builds
// the C100 of a document with its children, one that writes out what has been gathered, and one
// that loads the child rows for the documents of a pass. The ICMS sums live in members, so they
// carry on from one pass to the next.
void TFrmSpedSf::GeraBlocoC()
{
    TBloco_C &c = DAZuSPEDFiscal.Bloco_C();
    // Without movement the block consists of its opening register alone, and nothing is added to
    // m_debitos or m_creditos.
    c.RegistroC001New()->IND_MOV = ckSemMovimento ? imSemDados : imComDados;
    if (ckSemMovimento)
        return;
    const QHash<int, QString> unidades = unidadesDaExecucao();
    // Only entries carry their items here: those are read for the pass's entries alone.
    sql::LinhasPorDocumento itens(m_conexao,
                                  QStringLiteral("select %1, codigo from sped_c170 where fk_c100 %2")
                                      .arg(kColunasItem, QStringLiteral("%1")),
                                  QStringLiteral("FK_C100"), {QStringLiteral("CODIGO")});
    // The %1 in this text stays open for the document filter that LinhasPorDocumento puts in. The
    // item select above needs its own %1 for the column list, so its %2 is replaced by a literal
    // "%1" to leave the same gap. The order starts with fk_c100 to keep the lines of one document
    // together.
    sql::LinhasPorDocumento totais(m_conexao,
                                   QStringLiteral("select fk_c100, cst_icms, cfop, aliq_icms, vl_opr, vl_bc_icms, vl_icms,"
                                                  " vl_bc_icms_st, vl_icms_st, vl_red_bc, vl_ipi from sped_c190"
                                                  " where fk_c100 %1 order by fk_c100, cst_icms, cfop, aliq_icms"),
                                   QStringLiteral("FK_C100"));
    percorreDocumentos([&](db::Query &q) {
        TRegistroC100 *d = c.RegistroC100New();
        preencheC100(*d, q, tpOutros);
        // Only "1" counts as an exit. The C190 lines of a document with any other IND_OPER are
        // added to the credits, while items are written for "0" alone.
        const bool saida = texto(q, "IND_OPER") == u"1";
        const QVariant documento = q.fieldByName(QStringLiteral("CODIGO")).value();
        if (texto(q, "IND_OPER") == u"0")
            itensEntrada(itens, documento, unidades);
        SomaDasLinhas soma;
        // The lambda's parameter hides the outer reader of the same name: inside the body, totais
        // is the current C190 row.
        totais.percorre(documento, [&](db::Query &totais) {
            TRegistroC190 *t = c.RegistroC190New();
            t->CST_ICMS = texto(totais, "CST_ICMS");
            t->CFOP = texto(totais, "CFOP");
            t->ALIQ_ICMS = valor(totais, "ALIQ_ICMS");
            t->VL_OPR = valor(totais, "VL_OPR");
            t->VL_BC_ICMS = valor(totais, "VL_BC_ICMS");
            t->VL_ICMS = valor(totais, "VL_ICMS");
            t->VL_BC_ICMS_ST = valor(totais, "VL_BC_ICMS_ST");
            t->VL_ICMS_ST = valor(totais, "VL_ICMS_ST");
            t->VL_RED_BC = valor(totais, "VL_RED_BC");
            t->VL_IPI = valor(totais, "VL_IPI");
            (saida ? m_debitos : m_creditos) += t->VL_ICMS;
            // Gathers the line's values for the comparison with the C100 header, which can only be
            // made once all lines of the document have been read.
            soma.soma(*t);
        });
        // An empty text means header and lines agree. A difference is handed to erro, and the
        // registers already built for the document stay in the block.
        if (const QString divergencia = cabecalhoDivergente(*d, soma, QStringLiteral("C190")); !divergencia.isEmpty())
            erro(divergencia);
    }, [this] { DAZuSPEDFiscal.WriteBloco_C(false); },
       [&](const QList<QVariant> &documentos, const QList<QVariant> &entradas) {
           // Both readers have to be loaded before the documents of the pass are built, since
           // percorre hands out the rows read here. Totals are read for all documents of the pass,
           // items for its entries only, in line with the IND_OPER test above.
           itens.le(entradas);
           totais.le(documentos);
       });
}

// The items of an entry: the staged codes of ICMS, PIS and COFINS; the IPI code of an entry, 49
// for any other; no PIS or COFINS values without a rate.
void TFrmSpedSf::itensEntrada(sql::LinhasPorDocumento &linhas, const QVariant &documento,
                              const QHash<int, QString> &unidades)
{
    TBloco_C &c = DAZuSPEDFiscal.Bloco_C();
    // Restarts for each document; the increment comes before the use, so the first item gets
    // number 1.
    int numero = 0;
    linhas.percorre(documento, [&](db::Query &itens) {
        TRegistroC170 *i = c.RegistroC170New();
        preencheItem(*i, itens, ++numero, unidades);
        i->CST_ICMS = texto(itens, "CST_ICMS");
        i->IND_APUR = iaNenhum;
        const QString ipi = texto(itens, "CST_IPI").trimmed();
        // The code is trimmed before the lookup, so " 03 " is kept as "03", while an exit code
        // such as "50" or a blank becomes "49".
        i->CST_IPI = kCstIpiEntrada.contains(ipi) ? ipi : QStringLiteral("49");
        i->CST_PIS = texto(itens, "CST_PIS");
        // Currency() is zero. The tax code is written in either case; only the base, rate and
        // value depend on the rate. COFINS has its own test below, so an item can carry the values
        // of one tax without the other.
        if (valor(itens, "ALIQ_PIS_PERC") > Currency()) {
            i->VL_BC_PIS = valor(itens, "VL_BC_PIS");
            i->ALIQ_PIS_PERC = valor(itens, "ALIQ_PIS_PERC");
            i->VL_PIS = valor(itens, "VL_PIS");
        }
        i->CST_COFINS = texto(itens, "CST_COFINS");
        if (valor(itens, "ALIQ_COFINS_PERC") > Currency()) {
            i->VL_BC_COFINS = valor(itens, "VL_BC_COFINS");
            i->ALIQ_COFINS_PERC = valor(itens, "ALIQ_COFINS_PERC");
            i->VL_COFINS = valor(itens, "VL_COFINS");
        }
    });
}

void TFrmSpedSf::GeraBlocoE()
{
    TBloco_E &e = DAZuSPEDFiscal.Bloco_E();
    TRegistroE001 *abertura = e.RegistroE001New();
    abertura->IND_MOV = imComDados;
    TRegistroE100 *periodo = e.RegistroE100New();
    periodo->DT_INI = dtIni;
    periodo->DT_FIN = dtFim;
    // 5.20: the assessment of the ICMS the file's C190 lines carry: exits are debits, entries
    // credits; the balance is paid or carried to the next period.
    TRegistroE110 *apuracao = e.RegistroE110New();
    apuracao->VL_TOT_DEBITOS = m_debitos;
    apuracao->VL_TOT_CREDITOS = m_creditos;
    // With debits of 1,500.00 and credits of 1,200.00 the balance is 300.00, which goes to both
    // VL_SLD_APURADO and VL_ICMS_RECOLHER. With 800.00 and 1,000.00 it is -200.00, and the sign is
    // turned so that 200.00 is carried forward. An exact zero takes the second branch and carries
    // 0.
    const Currency saldo = m_debitos - m_creditos;
    if (saldo > Currency()) {
        apuracao->VL_SLD_APURADO = saldo;
        apuracao->VL_ICMS_RECOLHER = saldo;
    } else {
        apuracao->VL_SLD_CREDOR_TRANSPORTAR = -saldo;
    }
    // The IPI period, E500 with its E520, is for industrial companies only; all others are
    // finished after the ICMS assessment.
    if (config("IND_ATIV") != u"I")
        return;
    TRegistroE500 *ipi = e.RegistroE500New();
    ipi->IND_APUR = iaMensal;
    ipi->DT_INI = dtIni;
    ipi->DT_FIN = dtFim;
    e.RegistroE520New();
    if (ckSemMovimento)
        abertura->IND_MOV = imSemDados;
}

// Writes the stock inventory when it was asked for and staged. If the box is unticked or the run
// has no H005 row, the method leaves before H001, so it adds nothing at all to the block.
void TFrmSpedSf::GeraBlocoH()
{
    if (!ckInventario)
        return;
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, QStringLiteral("select * from sped_h005 where fk_sped = :sped order by codigo"),
              {{QStringLiteral("sped"), m_sped.CodSped}});
    if (q.isEmpty())
        return;
    TBloco_H &h = DAZuSPEDFiscal.Bloco_H();
    h.RegistroH001New()->IND_MOV = ckSemMovimento ? imSemDados : imComDados;
    if (ckSemMovimento)
        return;
    TRegistroH005 *inventario = h.RegistroH005New();
    inventario->DT_INV = dtInventario;
    inventario->VL_INV = valor(q, "VL_INV");
    // The bound keeps the index within 0 to 4 before the cast: -1 becomes 0 and 7 becomes 4.
    inventario->MOT_INV = static_cast<TDAZuMotInv>(qBound(0, cbMotivo, 4));
    db::Query itens(m_conexao);
    itens.setReadOnly(true);
    sql::abre(itens, QStringLiteral("select * from sped_h010 where fk_h005 = :h005 order by codigo"),
              {{QStringLiteral("h005"), q.fieldByName(QStringLiteral("CODIGO")).value()}});
    for (itens.first(); !itens.eof(); itens.next()) {
        TRegistroH010 *i = h.RegistroH010New();
        i->COD_ITEM = texto(itens, "FK_PRODUTO");
        i->UNID = texto(itens, "FK_UNIDADE");
        i->QTD = itens.fieldByName(QStringLiteral("QTD")).asFloat();
        i->VL_UNIT = itens.fieldByName(QStringLiteral("VL_UNIT")).asFloat();
        // The staged total is used as it is, not worked out again from QTD and VL_UNIT.
        i->VL_ITEM = valor(itens, "VL_ITEM");
        i->IND_PROP = piInformante;
        i->COD_CTA = texto(itens, "COD_CTA");
        // The first reason, index 0, needs no ICMS detail; each later reason adds one H020 to
        // every item.
        if (cbMotivo > 0) {
            TRegistroH020 *icms = h.RegistroH020New();
            icms->CST_ICMS = texto(itens, "CST_ICMS");
            icms->BC_ICMS = valor(itens, "BC_ICMS");
            icms->VL_ICMS = valor(itens, "VL_ICMS");
        }
    }
}

void TFrmSpedSf::GeraBlocoB1()
{
    TBloco_1 &b = DAZuSPEDFiscal.Bloco_1();
    b.Registro1001New()->IND_MOV = imComDados;
    TRegistro1010 *r = b.Registro1010New();
    // A setting the company's SPED row does not have counts as "N". One that is there is passed on
    // unchanged, whatever it holds.
    const auto indicador = [this](const char *coluna) {
        return temConfig(coluna) ? config(coluna) : QStringLiteral("N");
    };
    r->IND_EXP = indicador("IND_EXP");
    r->IND_CCRF = indicador("IND_CCRF");
    r->IND_COMB = indicador("IND_COMB");
    r->IND_USINA = indicador("IND_USINA");
    r->IND_VA = indicador("IND_VA");
    r->IND_EE = indicador("IND_EE");
    r->IND_CART = indicador("IND_CART");
    r->IND_FORM = indicador("IND_FORM");
    r->IND_AER = indicador("IND_AER");
    // These four do not depend on the settings and are "N" for every company.
    r->IND_GIAF1 = r->IND_GIAF3 = r->IND_GIAF4 = r->IND_REST_RESSARC_COMPL_ICMS = QStringLiteral("N");
}

void TFrmSpedSf::Gera1601()
{
    // The run's rows only: the totals built for it and the hand-typed ones the staging tied to
    // it (another company's hand-typed rows are not this file's).
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, QStringLiteral("select * from sped_1601 where fk_sped = :sped order by codigo"),
              {{QStringLiteral("sped"), m_sped.CodSped}});
    TBloco_1 &b = DAZuSPEDFiscal.Bloco_1();
    for (q.first(); !q.eof(); q.next()) {
        bool ok = false;
        // The whole trimmed text has to be a number: "312" passes, while "312 - Name" or an empty
        // code does not.
        const QString codigo = texto(q, "COD_PART_IP").trimmed();
        const qlonglong participante = codigo.toLongLong(&ok);
        // One bad code stops the generation here instead of being skipped, so no 1601 line can go
        // missing unnoticed. The message quotes the code and names the tab where it is corrected.
        if (!ok)
            throw base::Error(QStringLiteral("\"%1\" não é um código válido de instituição de pagamento no registro 1601.\n"
                                             "Corrija a linha na aba \"Dados 1601\" e gere novamente.")
                                  .arg(codigo));
        TRegistro1601 *r = b.Registro1601New();
        // Written back from the number, which drops leading zeros: "0312" goes out as "312".
        r->COD_PART_IP = QString::number(participante);
        r->TOT_VS = valor(q, "TOT_VS");
        r->TOT_ISS = valor(q, "TOT_ISS");
        r->TOT_OUTROS = valor(q, "TOT_OUTROS");
    }
}

} // namespace bookkeeping
