// The Sintegra registers' fixed-width lines, built field by field.
#include "bookkeeping/SintegraLinhas.h"

#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <QVarLengthArray>

#include <algorithm>

namespace bookkeeping {

using base::Currency;

namespace {

// One line under construction; every field that cannot be written as it is raises an error
// that names the register, the document and the field.
class Linha {
public:
    Linha(const QString &registro, const QString &documento) : m_registro(registro), m_documento(documento)
    {
        acrescenta(registro);
    }

    // Digits field: punctuation removed, left-padded with zeros.
    Linha &n(const char *campo, const QString &texto, int largura) { return z(campo, semPontuacao(texto), largura); }
    // The text as it is, left-padded with zeros.
    Linha &z(const char *campo, const QString &texto, int largura)
    {
        if (texto.size() > largura)
            falha(campo, QStringLiteral("o valor \"%1\" não cabe nas %2 posições do campo.").arg(texto).arg(largura));
        preenche(u'0', largura - texto.size());
        acrescenta(texto);
        return *this;
    }
    // Text field: cut or padded with spaces on the right. A line break or other control character
    // inside a name would split the record, and a character the code page lacks would change the
    // byte count: both become one plain character, so the width stays.
    Linha &x(const QString &texto, int largura)
    {
        const qsizetype usados = std::min<qsizetype>(texto.size(), largura);
        for (qsizetype i = 0; i < usados; ++i) {
            const QChar c = texto.at(i);
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                m_texto.append(u' ');
            else if (c.unicode() >= 0x80 && !base::fitsWindows1252(QString(c)))
                m_texto.append(u'?');
            else
                m_texto.append(c.unicode());
        }
        preenche(u' ', largura - usados);
        return *this;
    }
    // Amount in hundredths (or, with three decimals, thousandths), without sign or separators.
    Linha &v(const char *campo, const Currency &valor, int largura, int decimais = 2)
    {
        // Rounded half away from zero to `decimais` places, as Currency::round does, on the
        // whole number of units itself (a division of 64 bits, not one of 128 per amount).
        int64_t unidade = 1;
        for (int i = decimais; i < Currency::kDecimals; ++i)
            unidade *= 10;
        int64_t unidades = valor.raw() / unidade;
        const int64_t resto = valor.raw() % unidade;
        if ((resto < 0 ? -resto : resto) * 2 >= unidade)
            unidades += resto < 0 ? -1 : 1;
        const auto arredondado = [&] { return Currency::fromRaw(unidades * unidade); };
        if (unidades < 0)
            falha(campo, QStringLiteral("o valor %1 é negativo; o arquivo não aceita valores negativos.")
                             .arg(arredondado().toString().replace(u'.', u',')));
        if (quantosDigitos(unidades) > largura)
            falha(campo, QStringLiteral("o valor %1 não cabe nas %2 posições do campo.")
                             .arg(arredondado().toString().replace(u'.', u','))
                             .arg(largura));
        return numero(unidades, largura);
    }
    Linha &q(const char *campo, const Currency &quantidade, int largura) { return v(campo, quantidade, largura, 3); }
    Linha &d(const char *campo, const QDate &data)
    {
        if (!data.isValid())
            falha(campo, QStringLiteral("a data está em branco."));
        int ano = 0, mes = 0, dia = 0;
        data.getDate(&ano, &mes, &dia);
        numero(ano, 4).numero(mes, 2).numero(dia, 2);
        return *this;
    }
    Linha &b(int largura) { return literal(QString(largura, u' ')); }
    Linha &literal(const QString &texto)
    {
        acrescenta(texto);
        return *this;
    }

    // A whole number of no sign, left-padded with zeros to its width, written straight into the line.
    Linha &numero(int64_t valor, int largura)
    {
        preenche(u'0', largura - quantosDigitos(valor));
        const qsizetype fim = m_texto.size() + quantosDigitos(valor);
        m_texto.resize(fim);
        char16_t *digito = m_texto.data() + fim;
        do {
            *--digito = char16_t(u'0' + int(valor % 10));
            valor /= 10;
        } while (valor > 0);
        return *this;
    }
    static int quantosDigitos(int64_t valor)
    {
        int n = 1;
        while (valor >= 10) {
            valor /= 10;
            ++n;
        }
        return n;
    }
    void preenche(char16_t c, qsizetype quantos)
    {
        for (; quantos > 0; --quantos)
            m_texto.append(c);
    }

    QString texto() const
    {
        // Every field above has its width; a different length is a fault of this file.
        if (m_texto.size() != kTamanhoLinhaSintegra)
            throw base::Error(QStringLiteral("Registro %1 montado com %2 posições.").arg(m_registro).arg(m_texto.size()));
        return QString(reinterpret_cast<const QChar *>(m_texto.constData()), m_texto.size());
    }

    static bool pontuacao(QChar c)
    {
        switch (c.unicode()) {
        case u' ': case u'(': case u')': case u',': case u'-': case u'.': case u'/': return true;
        default: return false;
        }
    }
    static QString semPontuacao(const QString &texto)
    {
        // Codes come mostly bare already: then the text itself, without a copy.
        if (std::none_of(texto.cbegin(), texto.cend(), pontuacao))
            return texto;
        QString saida;
        saida.reserve(texto.size());
        for (const QChar c : texto)
            if (!pontuacao(c))
                saida += c;
        return saida;
    }

    void acrescenta(const QString &texto)
    {
        m_texto.append(reinterpret_cast<const char16_t *>(texto.constData()), texto.size());
    }

    [[noreturn]] void falha(const char *campo, const QString &problema) const
    {
        throw base::Error(QStringLiteral("Registro %1%2, campo \"%3\": %4")
                              .arg(m_registro,
                                   m_documento.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m_documento),
                                   QString::fromUtf8(campo), problema));
    }

private:
    QString m_registro, m_documento;
    // The line's characters, kept beside the object until the line is whole: one string is made
    // of them at the end instead of growing one character at a time.
    QVarLengthArray<char16_t, kTamanhoLinhaSintegra + 2> m_texto;
};

// The last six characters of a document number, left-padded with zeros.
QString ultimosSeis(const QString &numero)
{
    return numero.trimmed().right(6);
}

QString ieOuIsento(const QString &ie)
{
    const QString limpa = Linha::semPontuacao(ie).trimmed();
    return limpa.isEmpty() ? QStringLiteral("ISENTO") : limpa;
}

} // namespace

QString LinhaRegistro10(const Registro10 &r)
{
    Linha l(QStringLiteral("10"), QStringLiteral("dados da empresa"));
    l.n("CNPJ", r.cnpj, 14).x(ieOuIsento(r.ie), 14).x(r.razao, 35).x(r.municipio, 30).x(r.uf, 2);
    // The fax field takes the company's phone, cut to its width as the layout has always done.
    l.literal(Linha::semPontuacao(r.fax).rightJustified(10, u'0').left(10));
    l.d("Data inicial", r.inicio).d("Data final", r.fim);
    l.x(r.convenio, 1).x(r.natureza, 1).x(r.finalidade, 1);
    return l.texto();
}

QString LinhaRegistro11(const Registro11 &r)
{
    Linha l(QStringLiteral("11"), QStringLiteral("dados da empresa"));
    l.x(r.logradouro, 34).n("Número", r.numero, 5).x(r.complemento, 22).x(r.bairro, 15).n("CEP", r.cep, 8);
    l.x(r.contato, 28).n("Telefone", r.telefone, 12);
    return l.texto();
}

QString LinhaRegistro50(const Registro50 &r)
{
    Linha l(QStringLiteral("50"), r.documento);
    l.n("CNPJ", r.cnpj, 14).x(ieOuIsento(r.ie), 14).d("Data", r.data).x(r.uf, 2).z("Modelo", r.modelo.trimmed(), 2);
    l.x(r.serie, 3).z("Número", ultimosSeis(r.numero), 6).x(sintegra::cfopSemPontuacao(r.cfop), 4).x(r.emitente, 1);
    l.v("Valor total", r.total, 13).v("Base de cálculo do ICMS", r.base, 13).v("Valor do ICMS", r.icms, 13);
    l.v("Isenta ou não tributada", r.isenta, 13).v("Outras", r.outras, 13).v("Alíquota", r.aliquota, 4);
    l.x(r.situacao, 1);
    return l.texto();
}

QString LinhaRegistro53(const Registro53 &r)
{
    Linha l(QStringLiteral("53"), r.documento);
    l.n("CNPJ", r.cnpj, 14).x(Linha::semPontuacao(r.ie).trimmed(), 14).d("Data", r.data).x(r.uf, 2);
    l.z("Modelo", r.modelo.trimmed(), 2).x(r.serie.trimmed(), 3).z("Número", ultimosSeis(r.numero), 6);
    l.x(sintegra::cfopSemPontuacao(r.cfop), 4).x(r.emitente, 1);
    l.v("Base de cálculo do ICMS ST", r.baseSt, 13).v("ICMS retido", r.icmsRetido, 13).v("Despesas acessórias", r.despesas, 13);
    l.x(r.situacao, 1).x(r.antecipacao, 1).b(29);
    return l.texto();
}

QString LinhaRegistro54(const Registro54 &r)
{
    Linha l(QStringLiteral("54"), r.documento);
    l.n("CNPJ", r.cnpj, 14).z("Modelo", r.modelo.trimmed(), 2).x(r.serie, 3).z("Número", ultimosSeis(r.numero), 6);
    l.x(sintegra::cfopSemPontuacao(r.cfop), 4);
    const QString csosn = r.csosn.trimmed();
    l.x(csosn.size() == 3 ? csosn : r.cstIcms.trimmed(), 3);
    // Item numbers run to 990 in this register (991 to 999 number the document's other amounts):
    // a larger one cannot be written without clashing with another item.
    if (r.item < 0 || r.item > 990)
        l.falha("Número do item", QStringLiteral("o documento tem o item %1, e o registro aceita até 990 itens por "
                                                 "documento.").arg(r.item));
    l.numero(r.item, 3).x(r.produto, 14);
    l.q("Quantidade", r.quantidade, 11).v("Valor do produto", r.valor, 12).v("Desconto", r.desconto, 12);
    l.v("Base de cálculo do ICMS", r.base, 12).v("Base de cálculo do ICMS ST", r.baseSt, 12).v("Valor do IPI", r.ipi, 12);
    l.v("Alíquota", r.aliquota, 4);
    return l.texto();
}

QString LinhaRegistro61(const Registro61 &r)
{
    Linha l(QStringLiteral("61"), r.documento);
    l.b(28).d("Data de emissão", r.emissao).z("Modelo", r.modelo.trimmed(), 2).x(r.serie, 3).x(r.subserie.trimmed(), 2);
    l.literal(QString::number(r.numeroInicial).rightJustified(6, u'0').right(6));
    l.literal(QString::number(r.numeroFinal).rightJustified(6, u'0').right(6));
    l.v("Valor total", r.total, 13).v("Base de cálculo do ICMS", r.base, 13).v("Valor do ICMS", r.icms, 12);
    l.v("Isenta ou não tributada", r.isenta, 13).v("Outras", r.outras, 13).v("Alíquota", r.aliquota, 4).b(1);
    return l.texto();
}

QString LinhaRegistro61R(const Registro61R &r)
{
    Linha l(QStringLiteral("61R"), r.documento);
    l.z("Mês e ano", r.mesAno, 6).x(r.produto, 14).q("Quantidade", r.quantidade, 13).v("Valor bruto", r.valor, 16);
    l.v("Base de cálculo do ICMS", r.base, 16).v("Alíquota", r.aliquota, 4).b(54);
    return l.texto();
}

QString LinhaRegistro74(const Registro74 &r)
{
    Linha l(QStringLiteral("74"), r.documento);
    l.d("Data do inventário", r.data).x(r.produto, 14).q("Quantidade", r.quantidade, 13).v("Valor do produto", r.valor, 13);
    l.x(r.posse, 1).n("CNPJ do proprietário", r.cnpjProprietario, 14).x(r.ieProprietario, 14).x(r.ufProprietario, 2).b(45);
    return l.texto();
}

QString LinhaRegistro75(const Registro75 &r)
{
    Linha l(QStringLiteral("75"), r.documento);
    l.d("Data inicial", r.inicio).d("Data final", r.fim).x(r.produto, 14).x(r.ncm, 8).x(r.descricao.trimmed(), 53);
    l.x(r.unidade, 6).v("Alíquota do IPI", r.aliquotaIpi, 5).v("Alíquota do ICMS", r.aliquotaIcms, 4);
    l.v("Redução da base de cálculo", r.reducao, 5).v("Base de cálculo do ICMS ST", r.baseSt, 13);
    return l.texto();
}

QStringList LinhaRegistro90(const QString &cnpj, const QString &ie, const Contagem90 &c)
{
    const QList<std::pair<QString, int>> tipos{{QStringLiteral("50"), c.r50}, {QStringLiteral("53"), c.r53},
                                               {QStringLiteral("54"), c.r54}, {QStringLiteral("61"), c.r61 + c.r61R},
                                               {QStringLiteral("74"), c.r74}, {QStringLiteral("75"), c.r75}};
    QString totais;
    for (const auto &[tipo, linhas] : tipos)
        if (linhas > 0)
            totais += tipo + QString::number(linhas).rightJustified(8, u'0');
    const int linhas90 = totais.isEmpty() ? 1 : 2;
    const int total = c.r50 + c.r53 + c.r54 + c.r61 + c.r61R + c.r74 + c.r75 + 2 + linhas90;
    const auto linha = [&](const QString &grupos) {
        Linha l(QStringLiteral("90"), QStringLiteral("totais do arquivo"));
        l.n("CNPJ", cnpj, 14).x(Linha::semPontuacao(ie).trimmed(), 14).x(grupos, 95);
        l.literal(QString::number(linhas90));
        return l.texto();
    };
    QStringList saida;
    if (!totais.isEmpty())
        saida << linha(totais);
    saida << linha(QStringLiteral("99") + QString::number(total).rightJustified(8, u'0'));
    return saida;
}

namespace sintegra {

QString cfopSemPontuacao(const QString &cfop)
{
    return Linha::semPontuacao(cfop);
}

void colunasRegistro50(Registro50 &r, const Currency &valorSt)
{
    const QString cfop = cfopSemPontuacao(r.cfop);
    r.isenta = r.outras = Currency();
    if (r.base > Currency()) {
        // What the base leaves of the total was not taxed here; a base above the total (IPI in
        // the base, say) leaves nothing.
        r.outras = r.total > r.base ? r.total - r.base : Currency();
        return;
    }
    if (cfop.mid(1, 3) != u"102") {
        r.icms = r.aliquota = Currency();
        r.outras = r.total;
        return;
    }
    if (r.aliquota > Currency()) {
        r.outras = r.total;
        return;
    }
    // Exempt at rate 0: the ST the total holds stays "other", the rest is exempt.
    const Currency st = valorSt > r.total ? r.total : valorSt;
    r.outras = st > Currency() ? st : Currency();
    r.isenta = r.total - r.outras;
}

void colunasRegistro54(Registro54 &r, const Currency &valorItem, const Currency &valorSt)
{
    const QString cfop = cfopSemPontuacao(r.cfop);
    r.valor = valorItem;
    if (r.base > Currency() || cfop.mid(1, 3) == u"102")
        return;
    r.base = r.aliquota = Currency();
    if (!cfop.startsWith(u'2'))
        r.valor += valorSt;
}

} // namespace sintegra

} // namespace bookkeeping
