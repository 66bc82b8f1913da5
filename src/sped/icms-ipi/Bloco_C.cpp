// Block C: the register tree, the creation of its registers, the passes and the document lines.
#include "sped/icms-ipi/Bloco_C.h"

#include "platform/base/Format.h"
#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Conversores.h"

#include <QStringBuilder>

namespace spedfiscal {

// The tree is allocated at once, because the New methods use the root without testing it.
TBloco_C::TBloco_C() : TBlocoFiscal(QStringLiteral("C"))
{
    AlocaRegistros();
}

TBloco_C::~TBloco_C() = default;

// Assigning the new root frees the old tree with its documents, so register pointers held by a
// caller end here.
void TBloco_C::AlocaRegistros()
{
    m_c001 = std::make_unique<TRegistroC001>();
    m_c990 = {};
}

// Leaves the root null, unlike AlocaRegistros. That method has to run before a register is created
// or written again.
void TBloco_C::DescartaRegistros()
{
    m_c001.reset();
}

// The parent is whichever C100 was created last, so a document's children must be added before the
// next document. The child's code is passed along only for the message raised when there is no
// C100.
TRegistroC100 *TBloco_C::ultimoC100(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC100, filho, "C100");
}

// Looks for the item inside the last document only. If document 1 has items and document 2 has
// none yet, a C171 is refused and does not land on the last item of document 1.
TRegistroC170 *TBloco_C::ultimoC170(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC100(filho)->RegistroC170, filho, "C170");
}

// The item's own details, C171 to C181, hang on the last C170. C170, C185, C186, C190 and C195
// hang on the document itself and need no item.
TRegistroC170 *TBloco_C::RegistroC170New() { return ultimoC100("C170")->RegistroC170.New(); }
TRegistroC171 *TBloco_C::RegistroC171New() { return ultimoC170("C171")->RegistroC171.New(); }
TRegistroC172 *TBloco_C::RegistroC172New() { return ultimoC170("C172")->RegistroC172.New(); }
TRegistroC173 *TBloco_C::RegistroC173New() { return ultimoC170("C173")->RegistroC173.New(); }
TRegistroC174 *TBloco_C::RegistroC174New() { return ultimoC170("C174")->RegistroC174.New(); }
TRegistroC175 *TBloco_C::RegistroC175New() { return ultimoC170("C175")->RegistroC175.New(); }
TRegistroC176 *TBloco_C::RegistroC176New() { return ultimoC170("C176")->RegistroC176.New(); }
TRegistroC177 *TBloco_C::RegistroC177New() { return ultimoC170("C177")->RegistroC177.New(); }
TRegistroC178 *TBloco_C::RegistroC178New() { return ultimoC170("C178")->RegistroC178.New(); }
TRegistroC179 *TBloco_C::RegistroC179New() { return ultimoC170("C179")->RegistroC179.New(); }
TRegistroC180 *TBloco_C::RegistroC180New() { return ultimoC170("C180")->RegistroC180.New(); }
TRegistroC181 *TBloco_C::RegistroC181New() { return ultimoC170("C181")->RegistroC181.New(); }
TRegistroC185 *TBloco_C::RegistroC185New() { return ultimoC100("C185")->RegistroC185.New(); }
TRegistroC186 *TBloco_C::RegistroC186New() { return ultimoC100("C186")->RegistroC186.New(); }
TRegistroC190 *TBloco_C::RegistroC190New() { return ultimoC100("C190")->RegistroC190.New(); }
TRegistroC195 *TBloco_C::RegistroC195New() { return ultimoC100("C195")->RegistroC195.New(); }

// Two parents are checked in turn, the document and then its last C190; C197 does the same through
// C195.
TRegistroC191 *TBloco_C::RegistroC191New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC100("C191")->RegistroC190, "C191", "C190")->RegistroC191.New();
}

TRegistroC197 *TBloco_C::RegistroC197New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC100("C197")->RegistroC195, "C197", "C195")->RegistroC197.New();
}

// This is an order of register types, not of lines: in the file the C170 and C190 of one document
// come before the C100 of the next.
QStringList TBloco_C::OrdemRegistros() const
{
    return {"C100", "C101", "C105", "C110", "C111", "C112", "C113", "C114", "C115", "C116", "C120", "C130",
            "C140", "C141", "C160", "C165", "C170", "C171", "C172", "C173", "C174", "C175", "C176", "C177",
            "C178", "C179", "C180", "C181", "C185", "C186", "C190", "C191", "C195", "C197", "C300", "C310",
            "C320", "C321", "C330", "C350", "C370", "C380", "C390", "C400", "C405", "C410", "C420", "C425",
            "C430", "C460", "C465", "C470", "C480", "C490", "C495", "C500", "C510", "C590", "C591", "C595",
            "C597", "C600", "C601", "C610", "C690", "C700", "C790", "C791", "C800", "C810", "C815", "C850",
            "C855", "C857", "C860", "C870", "C880", "C890", "C895", "C897"};
}

// Without a linked block 0 the oldest assumption is made, vlVersao100, so the block can be used on
// its own.
TDAZuVersaoLeiauteSPEDFiscal TBloco_C::versao() const
{
    return Bloco_0() ? Bloco_0()->Registro0000().COD_VER : vlVersao100;
}

// Two overloads, so that an exact amount reaches LFillDecimais as Currency and is not turned into
// a real on the way.
TCampo TBloco_C::Decimais(const base::Currency &valor, int decimais, bool nulo)
{
    return LFillDecimais(valor, decimais, nulo);
}

TCampo TBloco_C::Decimais(double valor, int decimais, bool nulo)
{
    return LFillDecimais(valor, decimais, nulo);
}

// With no block 0 the answer is pfNenhum, which matches neither profile A nor B, so conferePerfil
// then stays silent for both.
TDAZuIndPerfil TBloco_C::perfil() const
{
    return Bloco_0() ? Bloco_0()->Registro0000().IND_PERFIL : pfNenhum;
}

void TBloco_C::conferePerfil(bool temRegistros, TDAZuIndPerfil perfil, const char *registro, bool entradaNemSaida)
{
    // The parameter hides the method of the same name, hence the "this->". Nothing is reported for
    // an empty list or for a file of another profile.
    if (!temRegistros || this->perfil() != perfil)
        return;
    // The message is filled in two steps: arg() replaces %1 with the register code and leaves %s
    // alone, and Check then puts the profile's name there.
    const QString mensagem = entradaNemSaida
        ? QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no %s , conforme ATO "
                         "COTEPE 09/08")
        : QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08");
    // A profile other than A is named "PerfilB", so the method is meant to be called with A or B
    // only.
    Check(false, mensagem.arg(QLatin1String(registro)),
          {perfil == pfPerfilA ? QStringLiteral("PerfilA") : QStringLiteral("PerfilB")});
}

// Called once for each pass. Only the first, when no line has been written yet, adds the opening;
// later ones continue the block, which would otherwise be opened twice.
void TBloco_C::WriteRegistroC001()
{
    if (LinhasGravadas() == 0)
        WriteX001();
    else
        WriteContinuacao();
}

// The calls go up by register number, in step with OrdemRegistros, so a new group has to be placed
// by its code.
void TBloco_C::WriteRegistros()
{
    writeC100();
    writeC300();
    writeC350();
    writeC400();
    writeC495();
    writeC500();
    writeC600();
    writeC700();
    writeC800();
    writeC860();
}

// Every document of the list is asked about on its own: skipping one never skips the next. The
// list is emptied after the pass, written and skipped documents alike, so a later pass writes
// only what was added since.
void TBloco_C::writeC100()
{
    TRegistroList<TRegistroC100> &lista = m_c001->RegistroC100;
    for (const auto &documento : lista) {
        // Reset for each document, so one refusal by the handler does not carry over to the next.
        // With no handler set, each document is written.
        bool abortar = false;
        if (m_checks.OnCheckRegistroC100)
            m_checks.OnCheckRegistroC100(*documento, abortar);
        if (!abortar)
            writeDocumento(*documento);
    }
    // Done after the loop, as clearing inside it would invalidate the iteration. From here on a
    // C170 cannot be created until a new C100 exists.
    lista.Clear();
}

namespace {

// The codes of every document line, made once.
std::array<QString, 7> codigos7(std::initializer_list<const char *> textos)
{
    // Holds seven texts; a longer list would write past the array, and a shorter one leaves the
    // remaining entries as null strings.
    std::array<QString, 7> c;
    size_t i = 0;
    for (const char *t : textos)
        c[i++] = QString::fromLatin1(t);
    return c;
}

// IND_FRT changed its codes in 2012 and gained the own-transport codes in 2018.
const QString &indFrtToText(TDAZuIndFrt value, const QDate &dtIni)
{
    // Static also because the function returns a reference into these tables. The fourth entry
    // shows the changes: "1" up to 2011, "0" from 2012 to 2017 and "3" from 2018. The last entry
    // is empty and gives an empty field.
    static const auto ate2011 = codigos7({"1", "2", "0", "1", "2", "9", ""});
    static const auto ate2017 = codigos7({"0", "1", "2", "0", "1", "9", ""});
    static const auto desde2018 = codigos7({"0", "1", "2", "3", "4", "9", ""});
    const char *erro = "TDAZuIndFrt com valor inválido.";
    // The date compared is the one the caller passes, here the start of the file's period and not
    // the document's date. A period starting on 2012-01-01 already uses the second table.
    if (dtIni < QDate(2012, 1, 1))
        return CodigoTabela(value, ate2011, erro);
    if (dtIni < QDate(2018, 1, 1))
        return CodigoTabela(value, ate2017, erro);
    return CodigoTabela(value, desde2018, erro);
}

// IND_PGTO: "2" (others) replaced "9" (no payment) from July 2012.
const QString &indPgtoToText(TDAZuIndPgto value, const QDate &dtIni)
{
    // An empty entry marks a value with no code in that period. The third entry is empty in this
    // table and "2" in the next, while the fourth goes from "9" to empty.
    static const std::array<QString, 5> ate2012{QStringLiteral("0"), QStringLiteral("1"), QString(),
                                                QStringLiteral("9"), QString()};
    static const std::array<QString, 5> desde2012{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                                  QString(), QString()};
    const char *erro = "TDAZuIndPgto com valor inválido.";
    // A period starting on 2012-06-30 still uses the old table, one starting on 2012-07-01 the
    // new. Both arrays have the same type, so the choice yields a reference and copies nothing.
    return CodigoTabela(value, dtIni < QDate(2012, 7, 1) ? ate2012 : desde2012, erro);
}

// The document's date in the message of a missing key, as the general formatter writes
// "dd/mm/yyyy", but without it: a month of keyless documents passes here once per document, and
// the general formatter consults the time zone on every call.
QString dataDaMensagem(const QDate &d)
{
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    // Only a valid date with a year of at most four digits fits the fixed layout below; the rest
    // goes to the general formatter.
    if (!d.isValid() || ano < 0 || ano > 9999)
        return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), d);
    // For 5 March 2024 the day gives 5 / 10 = 0 and 5 % 10 = 5, so "05", the month "03", and the
    // year 2, 0, 2 and 4.
    const char texto[10] = {char('0' + dia / 10), char('0' + dia % 10), '/', char('0' + mes / 10),
                            char('0' + mes % 10), '/', char('0' + ano / 1000), char('0' + ano / 100 % 10),
                            char('0' + ano / 10 % 10), char('0' + ano % 10)};
    // The array has no terminating zero, so the length must be passed.
    return QString::fromLatin1(texto, 10);
}

} // namespace

void TBloco_C::writeDocumento(const TRegistroC100 &r)
{
    // Only model 55 is asked for its key, and a voided number is exempt. Cancelled and denied
    // documents are still checked, and a key made of blanks counts as missing.
    if (r.COD_MOD == u"55" && r.COD_SIT != sdDoctoNumInutilizada && r.CHV_NFE.trimmed().isEmpty()) {
        static const QString recuo(9, u' ');
        // Static and of type QString, so the pieces are joined once and not for each document. The
        // five %s must stay in the order of the arguments passed to Check.
        static const QString mensagem = QStringLiteral("(C-C100) Nota: %s\r\n") % recuo % QStringLiteral("Série: %s\r\n")
            % recuo % QStringLiteral("Emitida no dia: %s\r\n") % recuo % QStringLiteral("Modelo: %s\r\n") % recuo
            % QStringLiteral("ChaveNF: %s\r\n");
        Check(false, mensagem, {r.NUM_DOC, r.SER, dataDaMensagem(r.DT_DOC), r.COD_MOD, r.CHV_NFE});
    }
    // The caller's register is never changed: the blank fields exist only in the line.
    // A cancelled, denied or voided document carries only what identifies it.
    const bool so = CodSitSemEfeito(r.COD_SIT);
    // Affects only the tax substitution amounts and the IPI, which become empty when zero for
    // model 65; other values are still written.
    const bool nfce = r.COD_MOD == u"65";
    // The document's situation wins over the amount: a cancelled one gets an empty field even for
    // 100.00. Otherwise a zero is written, unless nulo asks for an empty field.
    const auto valor = [&](const base::Currency &v, bool nulo = false) {
        return so ? Vazio() : LFill(v, 0, 2, nulo);
    };
    const auto data = [&](const QDate &d) { return so ? Vazio() : LFill(d); };
    // Vazio() still takes up a field, so the positions after it do not shift. For a document
    // without effect the payment and freight conversions are not even called, so an invalid enum
    // there raises nothing.
    Add(Reg("C100") % LFill(int(r.IND_OPER)) % LFill(int(r.IND_EMIT))
        % (so ? Vazio() : LFill(r.COD_PART)) % LFill(r.COD_MOD) % LFill(CodSitEFDToText(r.COD_SIT))
        % LFill(r.SER) % LFill(r.NUM_DOC) % LFill(r.CHV_NFE) % data(r.DT_DOC) % data(r.DT_E_S) % valor(r.VL_DOC)
        % (so ? Vazio() : LFill(indPgtoToText(r.IND_PGTO, DT_INI()))) % valor(r.VL_DESC)
        % valor(r.VL_ABAT_NT) % valor(r.VL_MERC) % (so ? Vazio() : LFill(indFrtToText(r.IND_FRT, DT_INI())))
        % valor(r.VL_FRT) % valor(r.VL_SEG) % valor(r.VL_OUT_DA) % valor(r.VL_BC_ICMS) % valor(r.VL_ICMS)
        % valor(r.VL_BC_ICMS_ST, nfce) % valor(r.VL_ICMS_ST, nfce) % valor(r.VL_IPI, nfce) % valor(r.VL_PIS, true)
        % valor(r.VL_COFINS, true) % valor(r.VL_PIS_ST, true) % valor(r.VL_COFINS_ST, true));
    // The children follow in ascending register order, right after their C100. These calls are
    // made for cancelled documents too; what to write for those is left to each method.
    writeDetalhes(r);
    WriteRegistroC170(r);
    writeC185(r);
    writeC186(r);
    writeC190(r);
    writeC195(r);
}

} // namespace spedfiscal
