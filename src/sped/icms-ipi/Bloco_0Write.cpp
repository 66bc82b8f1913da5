// Block 0: the lines of its registers, their date and version gates, and their checks.
#include "sped/icms-ipi/Bloco_0.h"

#include "platform/base/Format.h"
#include "sped/common/Validadores.h"
#include "sped/icms-ipi/Conversores.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

namespace {

// Participants abroad are written with the code 9999999; an empty country is Brazil, since
// a domestic participant must never lose its municipality.
bool estrangeiro(const QString &codPais)
{
    // The comparison is on exact text: "01058" and "1058" both mean Brazil, while any other
    // non-empty text, even "BR" or " 1058", counts as foreign.
    return !codPais.isEmpty() && codPais != u"01058" && codPais != u"1058";
}

// Serves the messages shown to the user; dates in the file's lines use ddmmyyyy without
// separators.
QString dataCurta(const QDate &d)
{
    return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), d);
}

} // namespace

// The checks see the values held before OnBeforeWriteRegistro0000 fires. Since r is a reference
// and not a copy, the line is built from the record as it stands after that event.
void TBloco_0::WriteRegistro0000()
{
    const TRegistro0000 &r = *m_0000;
    Check(CnpjValido(r.CNPJ), "(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!", {r.CNPJ});
    Check(CpfValido(r.CPF), "(0-0000) ENTIDADE: O CPF \"%s\" digitado é inválido!", {r.CPF});
    Check(UfValida(r.UF), "(0-0000) ENTIDADE: A UF \"%s\" digitada é inválido!", {r.UF});
    // The state goes along with the number because a state registration is validated by the rules
    // of its own state.
    Check(IeValida(r.IE, r.UF), "(0-0000) ENTIDADE: A inscrição estadual \"%s\" digitada é inválida!", {r.IE});
    Check(MunicipioValido(r.COD_MUN), "(0-0000) ENTIDADE: O código do município \"%s\" digitado é inválido!",
          {QString::number(r.COD_MUN)});
    EscreveEvento(OnBeforeWriteRegistro0000);
    AddRegistro(Reg("0000") + LFill(VersaoLeiauteToText(r.COD_VER)) + LFill(int(r.COD_FIN), 1)
                    + LFill(r.DT_INI, "ddmmyyyy", true) + LFill(r.DT_FIN, "ddmmyyyy", true) + LFill(r.NOME)
                    + LFill(r.CNPJ) + LFill(r.CPF) + LFill(r.UF) + LFill(r.IE) + LFill(r.COD_MUN, 7) + LFill(r.IM)
                    + LFill(r.SUFRAMA) + LFill(IndPerfilToText(r.IND_PERFIL)) + LFill(int(r.IND_ATIV), 1),
                OnWriteRegistro0000);
    EscreveEvento(OnAfterWriteRegistro0000);
}

void TBloco_0::WriteAposAbertura()
{
    // m_0002 is dereferenced only past this test, so it has to stay first.
    if (!Escreve0002())
        return;
    Check(!m_0002->CLAS_ESTAB_IND.isEmpty(),
          "(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a classificação do "
          "estabelecimento conforme tabela 4.5.5!");
    Add(Reg("0002") + LFill(m_0002->CLAS_ESTAB_IND));
}

// The order of the calls is the order of the lines in the file, by ascending register number. A
// new register needs its call at the place its number gives it.
void TBloco_0::WriteRegistros()
{
    write0005();
    write0015();
    write0100();
    write0150();
    write0190();
    write0200();
    write0300();
    write0400a0460();
    write0500();
    write0600();
}

// There is no test for an unfilled record, so the line is built even from empty fields. The postal
// code is checked against the state in register 0000, which therefore has to be filled before this
// runs.
void TBloco_0::write0005()
{
    const TRegistro0005 &r = m_0001->Registro0005;
    Check(CepValido(r.CEP, m_0000->UF),
          "(0-0005) COMPLEMENTO DA ENTIDADE \"%s\": O CEP \"%s\" digitada é inválido para a unidade de federação \"%s\"!",
          {r.FANTASIA, r.CEP, m_0000->UF});
    Add(Reg("0005") + LFill(r.FANTASIA) + LFill(r.CEP, 8) + LFill(r.ENDERECO) + LFill(r.NUM) + LFill(r.COMPL)
        + LFill(r.BAIRRO) + LFill(r.FONE) + LFill(r.FAX) + LFill(r.EMAIL));
}

void TBloco_0::write0015()
{
    for (const auto &r : m_0001->Registro0015) {
        Check(UfValida(r->UF_ST), "(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"%s\" digitada é inválido!", {r->UF_ST});
        // Each registration is checked against the state of its own entry, not the company's state
        // in register 0000.
        Check(IeValida(r->IE_ST, r->UF_ST), "(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"%s\" digitada é inválida!",
              {r->IE_ST});
        Add(Reg("0015") + LFill(r->UF_ST) + LFill(r->IE_ST));
    }
}

// Like 0005, this is a single record whose line does not depend on anything being filled in.
void TBloco_0::write0100()
{
    const TRegistro0100 &r = m_0001->Registro0100;
    Check(CpfValido(r.CPF), "(0-0100) CONTADOR: %s, o CPF \"%s\" digitado é inválido!", {r.NOME, r.CPF});
    Check(CnpjValido(r.CNPJ), "(0-0100) CONTADOR: %s, o CNPJ \"%s\" digitado é inválido!", {r.NOME, r.CNPJ});
    Check(MunicipioValido(r.COD_MUN), "(0-0100) CONTADOR: %s, o código do município \"%s\" digitado é inválido!",
          {r.NOME, QString::number(r.COD_MUN)});
    Check(!r.NOME.isEmpty(), "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!");
    Add(Reg("0100") + LFill(r.NOME) + LFill(r.CPF) + LFill(r.CRC) + LFill(r.CNPJ) + LFill(r.CEP, 8) + LFill(r.ENDERECO)
        + LFill(r.NUM) + LFill(r.COMPL) + LFill(r.BAIRRO) + LFill(r.FONE) + LFill(r.FAX) + LFill(r.EMAIL)
        + LFill(r.COD_MUN, 7));
}

void TBloco_0::write0150()
{
    for (const auto &r : m_0001->Registro0150) {
        // Used only in the messages. With one of the two filled it is simply that document; with
        // both, the digits run together, CNPJ first.
        const QString documento = r->CNPJ + r->CPF;
        // An empty document is not checked, so a participant with only a CPF is not reported for
        // its missing CNPJ, and the reverse.
        if (!r->CNPJ.isEmpty())
            Check(CnpjValido(r->CNPJ), "(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido!", {r->COD_PART, r->NOME, r->CNPJ});
        if (!r->CPF.isEmpty())
            Check(CpfValido(r->CPF), "(0-0150) %s-%s, o CPF \"%s\" digitado é inválido!", {r->COD_PART, r->NOME, r->CPF});
        Check(!r->NOME.isEmpty(), "(0-0150) O nome do participante com CPF/CNPJ %s é obrigatório!", {documento});
        Check(!r->ENDERECO.isEmpty(), "(0-150) O Endereço do participante \"%s - %s - CPF/CNPJ %s\" é obrigatório!",
              {r->COD_PART, r->NOME, documento});
        // With COD_PAIS "01058" and COD_MUN 3550308 the field carries 3550308; with a foreign
        // country code it carries 9999999, whatever COD_MUN holds.
        const QString municipio = estrangeiro(r->COD_PAIS) ? LFill("9999999") : LFill(r->COD_MUN, 7);
        Add(Reg("0150") + LFill(r->COD_PART) + LFill(r->NOME) + LFill(r->COD_PAIS) + LFill(r->CNPJ) + LFill(r->CPF)
            + LFill(r->IE) + municipio + LFill(r->SUFRAMA) + LFill(r->ENDERECO) + LFill(r->NUM) + LFill(r->COMPL)
            + LFill(r->BAIRRO));
        // The 0175 lines must come right after their own 0150, because in a SPED file a child
        // belongs to the last parent line above it.
        write0175(*r);
    }
}

void TBloco_0::write0175(const TRegistro0150 &pai)
{
    for (const auto &r : pai.Registro0175) {
        // Both ends of the period are accepted: for January, a change on the 31st passes and one
        // on 1 February is reported. A date left unset is reported too.
        Check(r->DT_ALT.isValid() && r->DT_ALT >= DT_INI() && r->DT_ALT <= DT_FIN(),
              "(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar no intervalo de: %s a %s!",
              {dataCurta(DT_INI()), dataCurta(DT_FIN())});
        Add(Reg("0175") + LFill(r->DT_ALT, "ddmmyyyy", true) + LFill(r->NR_CAMPO, 2) + LFill(r->CONT_ANT));
    }
}

void TBloco_0::write0190()
{
    for (const auto &r : m_0001->Registro0190)
        Add(Reg("0190") + LFill(r->UNID) + LFill(r->DESCR));
}

// The before and after events fire once around the whole list, even an empty one, while
// OnWriteRegistro0200 goes with each item line.
void TBloco_0::write0200()
{
    // Decided once for all items from the start of the period: 2016-12-01 gives no CEST field,
    // 2017-01-01 gives one. An unset start date counts as earlier.
    const bool cest = DT_INI().isValid() && DT_INI() >= QDate(2017, 1, 1);
    EscreveEvento(OnBeforeWriteRegistro0200);
    for (const auto &r : m_0001->Registro0200) {
        if (!r->COD_GEN.isEmpty()) {
            // The padding changes the stored record, not a copy: "7" becomes "07" and stays so
            // after writing. It comes before the check so that a one-digit code is tested in its
            // full form.
            r->COD_GEN = CompletaZerosEsquerda(r->COD_GEN, 2);
            Check(GeneroValido(r->COD_GEN), "(0-0200) O código do gênero \"%s\" digitado é inválido! Produto %s %s",
                  {r->COD_GEN, r->COD_BARRA, r->DESCR_ITEM});
        }
        // The texts carry no keys, so the enum value picks one by position and the table must
        // follow the order of TDAZuTipoItem. The last entry jumps from 10 to 99.
        const QString tipo = CodigoTabela(
            r->TIPO_ITEM, {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "99"}, [&] {
                return QStringLiteral("(0-0200) O tipo do item \"%1\" é inválido! Produto %2 %3")
                    .arg(QString::number(r->TIPO_ITEM), r->COD_ITEM, r->DESCR_ITEM);
            });
        QString linha = Reg("0200") + LFill(r->COD_ITEM) + LFill(r->DESCR_ITEM) + LFill(r->COD_BARRA)
            + LFill(r->COD_ANT_ITEM) + LFill(r->UNID_INV) + LFill(tipo) + LFill(r->COD_NCM)
            + LFill(r->EX_IPI) + LFill(r->COD_GEN) + LFill(r->COD_LST) + VLFill(r->ALIQ_ICMS, 0);
        // Added at the end, so the fields before it keep their positions. In older periods the
        // field is absent altogether, not written empty.
        if (cest)
            linha += LFill(r->CEST);
        AddRegistro(linha, OnWriteRegistro0200);
        write0200Filhos(*r);
    }
    EscreveEvento(OnAfterWriteRegistro0200);
}

// Writes the children of one item, and has to run straight after that item's 0200 line so that
// they attach to it.
void TBloco_0::write0200Filhos(const TRegistro0200 &item)
{
    const TDAZuVersaoLeiauteSPEDFiscal versao = m_0000->COD_VER;
    for (const auto &r : item.Registro0205)
        Add(Reg("0205") + LFill(r->DESCR_ANT_ITEM) + LFill(r->DT_INI, "ddmmyyyy", true)
            + LFill(r->DT_FIN, "ddmmyyyy", true) + LFill(r->COD_ANT_ITEM));
    // This pair of events fires once for each item, including items without any 0206, so a handler
    // may be called many times in one generation.
    EscreveEvento(OnBeforeWriteRegistro0206);
    for (const auto &r : item.Registro0206)
        AddRegistro(Reg("0206") + LFill(r->COD_COMB), OnWriteRegistro0206);
    EscreveEvento(OnAfterWriteRegistro0206);
    for (const auto &r : item.Registro0210)
        Add(Reg("0210") + LFill(r->COD_ITEM_COMP) + DFill(r->QTD_COMP, 6) + DFill(r->PERDA, 4));
    // Before vlVersao115 the empty QString adds nothing, so the line ends at FAT_CONV instead of
    // carrying one more empty field.
    for (const auto &r : item.Registro0220)
        Add(Reg("0220") + LFill(r->UNID_CONV) + DFill(r->FAT_CONV, 6)
            + (versao >= vlVersao115 ? LFill(r->COD_BARRA) : QString()));
    // The gate covers the whole register here, not a field: earlier layouts get no 0221 line even
    // if the item has entries.
    if (versao >= vlVersao116)
        for (const auto &r : item.Registro0221)
            Add(Reg("0221") + LFill(r->COD_ITEM_ATOMICO) + DFill(r->QTDE_CONTIDA, 6));
}

void TBloco_0::write0300()
{
    // A period starting on 2010-06-01 writes no assets, one starting on 2010-07-01 does. An
    // invalid start date also writes none, and the 0305 lines go with their assets.
    if (!DT_INI().isValid() || DT_INI() < QDate(2010, 7, 1))
        return;
    for (const auto &r : m_0001->Registro0300) {
        Add(Reg("0300") + LFill(r->COD_IND_BEM) + LFill(r->IDENT_MERC, 1) + LFill(r->DESCR_ITEM) + LFill(r->COD_PRNC)
            + LFill(r->COD_CTA) + DFill(r->NR_PARC, 0));
        const TRegistro0305 &uso = r->Registro0305;
        // One field alone is not enough: a cost centre without FUNC, or the reverse, gives no 0305
        // line.
        if (!uso.COD_CCUS.isEmpty() && !uso.FUNC.isEmpty())
            Add(Reg("0305") + LFill(uso.COD_CCUS) + LFill(uso.FUNC) + DFill(uso.VIDA_UTIL, 0));
    }
}

// Three flat lists without children, written one after the other to keep the register numbers
// ascending.
void TBloco_0::write0400a0460()
{
    for (const auto &r : m_0001->Registro0400)
        Add(Reg("0400") + LFill(r->COD_NAT) + LFill(r->DESCR_NAT));
    for (const auto &r : m_0001->Registro0450)
        Add(Reg("0450") + LFill(r->COD_INF) + LFill(r->TXT));
    for (const auto &r : m_0001->Registro0460)
        Add(Reg("0460") + LFill(r->COD_OBS) + LFill(r->TXT));
}

void TBloco_0::write0500()
{
    // The return comes before the events, so in periods before July 2010 the handlers of 0500 are
    // not called at all.
    if (!DT_INI().isValid() || DT_INI() < QDate(2010, 7, 1))
        return;
    // Static, so the list is built once, on the first call that gets past the gate. The codes are
    // not contiguous: 06, 07 and 08 are rejected.
    static const QStringList kNaturezas = {"01", "02", "03", "04", "05", "09", "10", "99"};
    EscreveEvento(OnBeforeWriteRegistro0500);
    for (const auto &r : m_0001->Registro0500) {
        Check(kNaturezas.contains(r->COD_NAT_CC),
              "(0-0500) O código da natureza da conta/grupo de contas \"%s\" digitado é inválido!", {r->COD_NAT_CC});
        Check(r->IND_CTA == u"S" || r->IND_CTA == u"A",
              "(0-0500) O indicador \"%s\" do tipo de conta, deve ser informado  S ou A!", {r->IND_CTA});
        AddRegistro(Reg("0500") + LFill(r->DT_ALT, "ddmmyyyy", true) + LFill(r->COD_NAT_CC, 2) + LFill(r->IND_CTA, 1)
                        + LFill(r->NIVEL) + LFill(r->COD_CTA) + LFill(r->NOME_CTA),
                    OnWriteRegistro0500);
    }
    EscreveEvento(OnAfterWriteRegistro0500);
}

// Has no date gate, unlike 0300 and 0500, and its before and after events fire even when the list
// is empty.
void TBloco_0::write0600()
{
    EscreveEvento(OnBeforeWriteRegistro0600);
    for (const auto &r : m_0001->Registro0600)
        AddRegistro(Reg("0600") + LFill(r->DT_ALT, "ddmmyyyy", true) + LFill(r->COD_CCUS) + LFill(r->CCUS),
                    OnWriteRegistro0600);
    EscreveEvento(OnAfterWriteRegistro0600);
}

} // namespace spedfiscal
