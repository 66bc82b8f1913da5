// Block B: the ISS registers of Federal District taxpayers and their lines.
#include "sped/icms-ipi/Bloco_B.h"

#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Conversores.h"

#include <vector>

namespace spedfiscal {

TBloco_B::TBloco_B() : TBlocoFiscal(QStringLiteral("B"))
{
    AlocaRegistros();
}

void TBloco_B::AlocaRegistros()
{
    m_b001 = std::make_unique<TRegistroB001>();
    m_b990 = {};
}

// Every level of the path is checked, so a child never hangs on nothing.
TRegistroB025 *TBloco_B::RegistroB025New()
{
    return UltimoPai<base::Error>(m_b001->RegistroB020, "B025", "B020")->RegistroB025.New();
}

TRegistroB035 *TBloco_B::RegistroB035New()
{
    return UltimoPai<base::Error>(m_b001->RegistroB030, "B035", "B030")->RegistroB035.New();
}

TRegistroB510 *TBloco_B::RegistroB510New()
{
    return UltimoPai<base::Error>(m_b001->RegistroB500, "B510", "B500")->RegistroB510.New();
}

bool TBloco_B::distritoFederal() const
{
    return Bloco_0() && Bloco_0()->Registro0000().UF == u"DF";
}

// Decided before the opening line is written: a B001 saying "with data" followed by nothing
// would contradict itself.
TOpenBlocos &TBloco_B::Abertura()
{
    if (distritoFederal())
        return *m_b001;
    m_semDados.IND_MOV = imSemDados;
    return m_semDados;
}

void TBloco_B::WriteAposAbertura()
{
    if (!distritoFederal() && m_b001->IND_MOV == imComDados)
        NotificaErro(QStringLiteral("(B-B001) O bloco B é exclusivo de contribuintes do Distrito Federal (UF \"%1\"): "
                                    "seus registros não foram gravados!")
                         .arg(Bloco_0() ? Bloco_0()->Registro0000().UF : QString()));
}

void TBloco_B::writeDetalhe(const QString &reg, const TRegistroB025 &r)
{
    Add(Reg(reg) + LFill(r.VL_CONT_P, 0) + LFill(r.VL_BC_ISS_P, 0) + LFill(r.ALIQ_ISS, 0) + LFill(r.VL_ISS_P, 0)
        + LFill(r.VL_ISNT_ISS_P, 0) + LFill(r.COD_SERV));
}

void TBloco_B::WriteRegistros()
{
    TRegistroB001 &b = *m_b001;
    for (const auto &r : b.RegistroB020) {
        Add(Reg("B020") + LFill(int(r->IND_OPER)) + LFill(int(r->IND_EMIT)) + LFill(r->COD_PART) + LFill(r->COD_MOD)
            + LFill(CodSitEFDToText(r->COD_SIT)) + LFill(r->SER) + LFill(r->NUM_DOC) + LFill(r->CHV_NFE)
            + LFill(r->DT_DOC) + LFill(r->COD_MUN_SERV) + LFill(r->VL_CONT, 0) + LFill(r->VL_MAT_TERC, 0)
            + LFill(r->VL_SUB, 0) + LFill(r->VL_ISNT_ISS, 0) + LFill(r->VL_DED_BC, 0) + LFill(r->VL_BC_ISS, 0)
            + LFill(r->VL_BC_ISS_RT, 0) + LFill(r->VL_ISS_RT, 0) + LFill(r->VL_ISS, 0) + LFill(r->COD_INF_OBS));
        for (const auto &d : r->RegistroB025)
            writeDetalhe(QStringLiteral("B025"), *d);
    }
    // The documents are the bulk of the block: they are freed once written, their count kept, so
    // that the block can be written in passes as block C is.
    b.RegistroB020.Clear();
    for (const auto &r : b.RegistroB030) {
        Add(Reg("B030") + LFill(r->COD_MOD) + LFill(r->SER) + LFill(r->NUM_DOC_INI) + LFill(r->NUM_DOC_FIN)
            + LFill(r->DT_DOC) + LFill(r->QTD_CANC, 0) + LFill(r->VL_CONT, 0, 2, true)
            + LFill(r->VL_ISNT_ISS, 0, 2, true) + LFill(r->VL_BC_ISS, 0, 2, true) + LFill(r->VL_ISS, 0, 2, true)
            + LFill(r->COD_INF_OBS));
        for (const auto &d : r->RegistroB035)
            writeDetalhe(QStringLiteral("B035"), *d);
    }
    b.RegistroB030.Clear();
    // The summaries are few and stay in their lists; a later pass writes only those added since
    // (each is one line, so the lines already counted are the registers already written).
    const auto novos = [this](const auto &lista, const char *codigo) {
        std::vector<decltype(lista.Last())> out;
        for (int i = qMin(Contagem(QString::fromLatin1(codigo)), lista.Count()); i < lista.Count(); ++i)
            out.push_back(lista.Items(i));
        return out;
    };
    for (const auto *r : novos(b.RegistroB350, "B350"))
        Add(Reg("B350") + LFill(r->COD_CTD) + LFill(r->CTA_ISS) + LFill(r->CTA_COSIF, 8) + LFill(r->QTD_OCOR, 0)
            + LFill(r->COD_SERV, 4) + LFill(r->VL_CONT, 0) + LFill(r->VL_BC_ISS, 0) + LFill(r->ALIQ_ISS, 0)
            + LFill(r->VL_ISS, 0) + LFill(r->COD_INF_OBS));
    for (const auto *r : novos(b.RegistroB420, "B420"))
        Add(Reg("B420") + LFill(r->VL_CONT, 0) + LFill(r->VL_BC_ISS, 0) + LFill(r->ALIQ_ISS, 0)
            + LFill(r->VL_ISNT_ISS, 0) + LFill(r->VL_ISS, 0) + LFill(r->COD_SERV));
    for (const auto *r : novos(b.RegistroB440, "B440"))
        Add(Reg("B440") + LFill(IndOperToText(r->IND_OPER)) + LFill(r->COD_PART) + LFill(r->VL_CONT_RT, 0)
            + LFill(r->VL_BC_ISS_RT, 0) + LFill(r->VL_ISS_RT, 0));
    for (const auto *r : novos(b.RegistroB460, "B460"))
        Add(Reg("B460") + LFill(IndicadorDeducaoToText(r->IND_DED)) + LFill(r->VL_DED, 0) + LFill(r->NUM_PROC)
            + LFill(IndicadorProcessoToText(r->IND_PROC)) + LFill(r->PROC) + LFill(r->COD_INF_OBS)
            + LFill(IndicadorObrigacaoToText(r->IND_OBR)));
    for (const auto *r : novos(b.RegistroB470, "B470"))
        Add(Reg("B470") + LFill(r->VL_CONT, 0) + LFill(r->VL_MAT_TERC, 0) + LFill(r->VL_MAT_PROP, 0)
            + LFill(r->VL_SUB, 0) + LFill(r->VL_ISNT, 0) + LFill(r->VL_DED_BC, 0) + LFill(r->VL_BC_ISS, 0)
            + LFill(r->VL_BC_ISS_RT, 0) + LFill(r->VL_ISS, 0) + LFill(r->VL_ISS_RT, 0) + LFill(r->VL_DED, 0)
            + LFill(r->VL_ISS_REC, 0) + LFill(r->VL_ISS_ST, 0) + LFill(r->VL_ISS_REC_UNI, 0));
    // A professional added below a B500 that an earlier pass already wrote would be left out of
    // the file without a word: refused instead.
    int profissionaisEscritos = 0;
    for (int i = 0; i < qMin(Contagem(QStringLiteral("B500")), b.RegistroB500.Count()); ++i)
        profissionaisEscritos += b.RegistroB500.Items(i)->RegistroB510.Count();
    if (profissionaisEscritos > Contagem(QStringLiteral("B510")))
        throw EDAZuSPEDFiscalException(QStringLiteral("(B-B510) Há profissionais incluídos em um B500 já gravado no "
                                                      "arquivo: eles não seriam gravados. Inclua os B510 antes de "
                                                      "gravar o seu B500!"));
    for (const auto *r : novos(b.RegistroB500, "B500")) {
        Add(Reg("B500") + LFill(r->VL_REC, 0) + LFill(r->QTD_PROF, 0) + LFill(r->VL_OR, 0));
        for (const auto &p : r->RegistroB510)
            Add(Reg("B510") + LFill(p->IND_PROF) + LFill(p->IND_ESC) + LFill(p->IND_SOC) + LFill(p->CPF)
                + LFill(p->NOME));
    }
}

} // namespace spedfiscal
