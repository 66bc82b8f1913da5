// Field writer of the fiscal XML: groups, typed fields, sizes and alerts.
#include "documents/dfe/Gerador.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Documento.h"

#include <QSaveFile>
#include <QStringBuilder>
#include <QVarLengthArray>

#include <charconv>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

} // namespace

// The items of a "|a|b|" list, split once: the lists are constants of each writer and are asked
// about at every tag of every document. An item counts only with a closing bar; empty items are
// skipped.
bool TGerador::TItensLista::comecaCom(const QString &lista, const QString &texto)
{
    if (fonte.constData() != lista.constData() || fonte.size() != lista.size() || fonte.isNull() != lista.isNull()) {
        fonte = lista; // keeps the text the views see
        itens.clear();
        qsizetype inicio = 0;
        for (qsizetype barra = fonte.indexOf(u'|'); barra >= 0; barra = fonte.indexOf(u'|', inicio)) {
            if (barra > inicio)
                itens.append(QStringView(fonte).mid(inicio, barra - inicio));
            inicio = barra + 1;
        }
    }
    for (const QStringView item : std::as_const(itens))
        if (texto.startsWith(item))
            return true;
    return false;
}

namespace {

uint64_t potencia10(int n)
{
    uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A fixed-point value with `casas` places (half away from zero) straight from its integer, as
// its text would give it: "-12.50" with the decimal character given, no "-0.00", without places
// when `suprimirInteiro` and the value is whole. `alerta`: non-zero digits beyond those places.
QString decimalDeMoeda(const base::Currency &valor, int casas, QChar decimal, bool suprimirInteiro, bool &alerta)
{
    const int escala = base::Currency::kDecimals;
    const bool negativo = valor.raw() < 0;
    uint64_t abs = negativo ? uint64_t(0) - uint64_t(valor.raw()) : uint64_t(valor.raw());
    const bool inteiro = abs % uint64_t(base::Currency::kScale) == 0;
    alerta = casas < escala && abs % potencia10(escala - casas) != 0;
    const int mostradas = suprimirInteiro && inteiro ? 0 : casas;
    int guardadas = escala; // places that abs holds
    if (mostradas < escala) {
        const uint64_t corte = potencia10(escala - mostradas);
        abs = abs / corte + (abs % corte >= corte / 2 ? 1 : 0);
        guardadas = mostradas;
    }
    char digitos[24];
    const int n = int(std::to_chars(digitos, digitos + sizeof digitos, abs).ptr - digitos);
    const int inteiros = n > guardadas ? n - guardadas : 0;
    QString out;
    out.reserve(n + mostradas + 3);
    if (negativo && abs != 0)
        out += u'-';
    if (inteiros == 0)
        out += u'0';
    out += QLatin1StringView(digitos, inteiros);
    if (mostradas > 0) {
        out += decimal;
        for (int i = n - inteiros; i < guardadas; ++i) // the zeros a small value lacks in front
            out += u'0';
        out += QLatin1StringView(digitos + inteiros, n - inteiros);
        for (int i = guardadas; i < mostradas; ++i) // places beyond the four it holds
            out += u'0';
    }
    return out;
}

// Zeros after a leading minus sign, so that a negative number stays a number.
QString preencherZeros(const QString &texto, int tamanho)
{
    if (texto.size() >= tamanho)
        return texto;
    const int sinal = texto.startsWith(u'-') ? 1 : 0;
    return texto.left(sinal) + QString(tamanho - texto.size(), u'0') + texto.mid(sinal);
}

bool temDigitoNaoZero(QStringView s)
{
    for (QChar c : s)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

const QString kConteudoInvalido = u"Conteúdo inválido"_s;

// An exact decimal text ("12.345", "-7", "0.5") that has no more than `casas` places, no leading
// zeros and is not a negative zero: rounding it to those places only adds zeros.
bool jaExato(const QString &canonico, qsizetype ponto, int casas)
{
    if (ponto >= 0 && canonico.size() - ponto - 1 > casas)
        return false;
    const qsizetype inicio = canonico.startsWith(u'-') ? 1 : 0;
    const qsizetype fimInteira = ponto < 0 ? canonico.size() : ponto;
    if (fimInteira == inicio || (fimInteira - inicio > 1 && canonico.at(inicio) == u'0'))
        return false;
    return inicio == 0 || temDigitoNaoZero(canonico);
}

// The text without surrounding blanks, sharing its buffer when it has none (most tags, IDs and
// values): no copy for each field.
QString aparado(const QString &texto)
{
    const QStringView v = TrimFiscalView(texto);
    return v.size() == texto.size() ? texto : v.toString();
}

// A date or time written digit by digit from its numbers: a format pattern would be parsed again
// for every field of every document.
class TextoData {
public:
    TextoData &numero(int v, int digitos)
    {
        for (int i = digitos - 1; i >= 0; --i, v /= 10)
            m_texto[m_tamanho + i] = char16_t(u'0' + v % 10);
        m_tamanho += digitos;
        return *this;
    }
    TextoData &sinal(char16_t c)
    {
        m_texto[m_tamanho++] = c;
        return *this;
    }
    QString texto() const { return QString(reinterpret_cast<const QChar *>(m_texto), m_tamanho); }

private:
    char16_t m_texto[24];
    int m_tamanho = 0;
};

// Dates are empty on the null date (whatever the time), times at 00:00:00.
QString formatarData(TpcnTipoCampo Tipo, const QDateTime &dt, bool &vazio)
{
    const QTime t = dt.time();
    if (Tipo == tcHor || Tipo == tcHorCFe) {
        vazio = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
        if (vazio)
            return {};
        if (Tipo == tcHor)
            return TextoData().numero(t.hour(), 2).sinal(u':').numero(t.minute(), 2).sinal(u':').numero(t.second(), 2).texto();
        return TextoData().numero(t.hour(), 2).numero(t.minute(), 2).numero(t.second(), 2).texto();
    }
    const QDate d = dt.date();
    vazio = EhDataNula(d);
    if (vazio)
        return {};
    if (d.year() < 0 || d.year() > 9999) { // years four digits cannot hold: as the calendar writes them
        switch (Tipo) {
        case tcDat: return dt.toString(u"yyyy-MM-dd"_s);
        case tcDatCFe: return dt.toString(u"yyyyMMdd"_s);
        case tcDatVcto: return dt.toString(u"dd/MM/yyyy"_s);
        case tcDatBol: return dt.toString(u"ddMMyyyy"_s);
        case tcDatHor: return dt.toString(u"yyyy-MM-ddTHH:mm:ss"_s);
        default: return dt.toString(u"yyyyMMddHHmmss"_s);
        }
    }
    TextoData s;
    switch (Tipo) {
    case tcDat: return s.numero(d.year(), 4).sinal(u'-').numero(d.month(), 2).sinal(u'-').numero(d.day(), 2).texto();
    case tcDatCFe: return s.numero(d.year(), 4).numero(d.month(), 2).numero(d.day(), 2).texto();
    case tcDatVcto: return s.numero(d.day(), 2).sinal(u'/').numero(d.month(), 2).sinal(u'/').numero(d.year(), 4).texto();
    case tcDatBol: return s.numero(d.day(), 2).numero(d.month(), 2).numero(d.year(), 4).texto();
    case tcDatHor:
        return s.numero(d.year(), 4).sinal(u'-').numero(d.month(), 2).sinal(u'-').numero(d.day(), 2).sinal(u'T')
            .numero(t.hour(), 2).sinal(u':').numero(t.minute(), 2).sinal(u':').numero(t.second(), 2).texto();
    default:
        return s.numero(d.year(), 4).numero(d.month(), 2).numero(d.day(), 2).numero(t.hour(), 2).numero(t.minute(), 2)
            .numero(t.second(), 2).texto();
    }
}

} // namespace

void TGerador::addStringArquivoXML(const QString &texto)
{
    ArquivoFormatoXML += texto;
}

QString TGerador::identacao() const
{
    return QString(qMax(0, Opcoes.TamanhoIdentacao * FNivelIdentacao), u' ');
}

void TGerador::wTexto(const QString &Texto)
{
    addStringArquivoXML(Texto);
}

void TGerador::wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta)
{
    if (TrimFiscal(Alerta).isEmpty())
        return;
    QString linha = Opcoes.FormatoAlerta;
    linha.replace(u"%TAGNIVEL%"_s, FTagNivel);
    linha.replace(u"%TAG%"_s, TAG);
    linha.replace(u"%ID%"_s, ID);
    linha.replace(u"%MSG%"_s, Alerta);
    linha.replace(u"%DESCRICAO%"_s, TrimFiscal(Descricao));
    ListaDeAlertas.append(linha);
}

void TGerador::wGrupo(const QString &TAG, const QString &ID, bool Identar)
{
    const bool fechando = TAG.startsWith(u'/');
    const QString texto = Prefixo.isEmpty() ? TAG : fechando ? u'/' + Prefixo + TAG.mid(1) : Prefixo + TAG;
    gtNivel(ID);
    if (!LayoutArquivoTXT.isEmpty()) {
        if (!fechando)
            m_niveisTXT.append(ID.toUpper());
        else if (!m_niveisTXT.isEmpty())
            m_niveisTXT.removeLast();
        if (fechando && ID.isEmpty()) {
            for (qsizetype i = m_niveisTXT.size() - 1; i >= 0 && IDNivel.isEmpty(); --i)
                IDNivel = m_niveisTXT.at(i);
        }
    }
    atualizarCaminho(fechando ? TAG.mid(1) : TAG, fechando);
    if (!LayoutArquivoTXT.isEmpty()) {
        // The first attribute of the tag text fills the TXT field of the same name.
        const qsizetype igual = texto.indexOf(u"=\""_s) >= 0 ? texto.indexOf(u"=\""_s) : texto.indexOf(u"= \""_s);
        if (igual >= 0) {
            const qsizetype aspas1 = texto.indexOf(u'"');
            const qsizetype aspas2 = texto.indexOf(u'"', aspas1 + 1);
            const qsizetype espaco = texto.indexOf(u' ');
            const qsizetype igualNome = texto.indexOf(u'=', espaco + 1);
            if (aspas2 > aspas1 && espaco >= 0 && igualNome > espaco)
                gtCampo(texto.mid(espaco + 1, igualNome - espaco - 1), texto.mid(aspas1 + 1, aspas2 - aspas1 - 1));
        }
    }
    if (!m_ignorarNivel.comecaCom(FIgnorarTagNivel, texto))
        atualizarTagNivel(texto, fechando);
    if (Identar && fechando)
        --FNivelIdentacao;
    if (m_ignorarIdentacao.comecaCom(FIgnorarTagIdentacao, texto))
        --FNivelIdentacao;
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += identacao() % u'<' % texto % u">\r\n";
    else
        ArquivoFormatoXML += u'<' % texto % u'>';
    if (Identar && !fechando)
        ++FNivelIdentacao;
}

void TGerador::atualizarCaminho(const QString &TAG, bool fechando)
{
    // Paths are followed only while a document read is written: nothing else asks for them.
    if (!ElementosLidos)
        return;
    if (fechando) {
        if (m_caminho.size() > 1)
            m_caminho.removeLast();
        return;
    }
    // The name ends at the first attribute; a self-closing group is closed at once.
    const bool autoFechado = TAG.endsWith(u'/');
    const QString nome = TAG.section(u' ', 0, 0).remove(u'/');
    const QString caminho = contarCaminho(nome);
    if (!autoFechado)
        m_caminho.append(TNivelCaminho{caminho, {}});
}

QString TGerador::contarCaminho(const QString &nome)
{
    TNivelCaminho &pai = m_caminho.last();
    // The root is always the first of its name: a writer used for one document after another
    // starts each at the same path.
    const int posicao = m_caminho.size() == 1 ? 1 : ++pai.filhos[nome];
    return TElementosLidos::Caminho(pai.caminho, nome, posicao);
}

QString TGerador::ProximoCaminho(const QString &tag) const
{
    const TNivelCaminho &pai = m_caminho.last();
    return TElementosLidos::Caminho(pai.caminho, tag, m_caminho.size() == 1 ? 1 : pai.filhos.value(tag) + 1);
}

bool TGerador::Presente(const QString &tag) const
{
    return !ElementosLidos || ElementosLidos->Contem(ProximoCaminho(tag));
}

void TGerador::atualizarTagNivel(const QString &texto, bool fechando)
{
    if (!fechando) {
        if (!texto.endsWith(u'/')) { // a self-closing group is closed at once
            FTagNivel += u'<';
            FTagNivel += texto;
            FTagNivel += u'>';
        }
        return;
    }
    const QStringView nome = QStringView(texto).mid(1);
    if (nome.startsWith(u"det")) {
        // Item groups carry attributes (nItem="1"), so the path is cut at the group's start.
        const qsizetype p = FTagNivel.indexOf(u"<det"_s);
        if (p >= 0)
            FTagNivel.truncate(p);
        return;
    }
    // The keys on the stack: this runs at every closing tag.
    QVarLengthArray<char16_t, 48> chave;
    chave.append(u'<');
    chave.append(nome.utf16(), nome.size());
    chave.append(u'>');
    qsizetype p = FTagNivel.indexOf(QStringView(chave.constData(), chave.size()));
    qsizetype tamanho = chave.size();
    if (p < 0) {
        // A group opened with attributes leaves the path too, or the path of a writer that is used
        // for one document after another would keep every such group it ever opened.
        chave.back() = u' ';
        p = FTagNivel.lastIndexOf(QStringView(chave.constData(), chave.size()));
        const qsizetype fim = p < 0 ? -1 : FTagNivel.indexOf(u'>', p);
        tamanho = fim - p + 1;
        if (fim < 0)
            return;
    }
    FTagNivel.remove(p, tamanho);
}

void TGerador::wCampo(TpcnTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max,
                      int ocorrencias, const ValorCampo &valor, const QString &Descricao,
                      bool ParseTextoXML, const QString &Atributo)
{
    if (ocorrencias < 0)
        return;
    if (ElementosLidos) {
        // A document read keeps what it had and lacked: its elements, and only those.
        if (!ElementosLidos->Contem(contarCaminho(aparado(TAG))))
            return;
        ocorrencias = 1;
    }
    const QString id = aparado(ID);
    const QString atributo = aparado(Atributo);
    const QString tag = Prefixo.isEmpty() ? aparado(TAG) : Prefixo + aparado(TAG);
    int tamMin = min, tamMax = max;
    bool vazio = false;
    const QString conteudo = formatarCampo(Tipo, valor, ocorrencias, tamMin, tamMax, vazio, id, tag, Descricao);

    QString alerta;
    if (ocorrencias == 1 && vazio && tamMin > 0)
        alerta = u"Nenhum valor informado"_s;
    if (alerta.isEmpty() && !conteudo.isEmpty() && conteudo.size() < tamMin)
        alerta = u"Tamanho menor que o mínimo permitido"_s;
    if (conteudo.size() > tamMax)
        alerta = u"Tamanho maior que o máximo permitido"_s;
    if (!alerta.isEmpty() && !alerta.contains(u"Nenhum valor informado"_s) && !vazio)
        alerta += u" ["_s + valor.texto() + u']';
    wAlerta(id, tag, Descricao, alerta);

    if (Opcoes.SomenteValidar)
        return;
    if (!LayoutArquivoTXT.isEmpty())
        gtCampo(tag, vazio ? QString() : conteudo);
    escreverCampo(tag, atributo, conteudo, vazio, ocorrencias, ParseTextoXML);
}

void TGerador::escreverCampo(const QString &TAG, const QString &atributo, const QString &conteudo,
                             bool vazio, int ocorrencias, bool ParseTextoXML)
{
    // Each element goes into the text in one append: it is the writer's most frequent step.
    const QStringView espaco = atributo.isEmpty() ? QStringView() : QStringView(u" ");
    if (ocorrencias == 1 && vazio) {
        if (Opcoes.IdentarXML) {
            const QString resumido = u'<' + TAG + u"/>"_s;
            const QString longo = u'<' + TAG + u"></"_s + TAG + u'>';
            addStringArquivoXML(identacao() + (Opcoes.TagVaziaNoFormatoResumido ? resumido : longo) + u"\r\n"_s);
        } else if (Opcoes.TagVaziaNoFormatoResumido) {
            ArquivoFormatoXML += u'<' % TAG % espaco % atributo % u"/>";
        } else {
            ArquivoFormatoXML += u'<' % TAG % espaco % atributo % u"></" % TAG % u'>';
        }
        return;
    }
    if (ocorrencias != 1 && vazio)
        return;
    const QString texto = ParseTextoXML ? FiltrarTextoXML(Opcoes.RetirarEspacos, conteudo, Opcoes.RetirarAcentos,
                                                          true, Opcoes.QuebraLinha)
                                        : conteudo;
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += identacao() % u'<' % TAG % espaco % atributo % u'>' % texto % u"</" % TAG % u">\r\n";
    else
        ArquivoFormatoXML += u'<' % TAG % espaco % atributo % u'>' % texto % u"</" % TAG % u'>';
}

QString TGerador::formatarCampo(TpcnTipoCampo Tipo, const ValorCampo &valor, int ocorrencias, int &tamMin,
                                int &tamMax, bool &vazio, const QString &ID, const QString &TAG,
                                const QString &Descricao)
{
    QString s;
    switch (Tipo) {
    case tcStr:
    case tcNumStr:
        s = aparado(valor.texto());
        vazio = s.isEmpty();
        return Tipo == tcNumStr && !vazio ? preencherZeros(s, tamMin) : s;
    case tcStrOrig:
        s = valor.texto();
        vazio = s.isEmpty();
        return s;
    case tcEsp:
        s = aparado(valor.texto());
        vazio = s.isEmpty();
        // An empty optional field is left out and is no error; a required one still is.
        if (!ValidarNumeros(s) && !(vazio && ocorrencias == 0))
            wAlerta(ID, TAG, Descricao, kConteudoInvalido);
        return s;
    case tcInt:
    case tcInt64: {
        qint64 v = 0;
        const bool ok = valor.inteiro(v) && (Tipo == tcInt64 || (v >= INT32_MIN && v <= INT32_MAX));
        s = ok ? QString::number(v) : u"0"_s;
        vazio = s == u"0" && ocorrencias == 0;
        return preencherZeros(s, tamMin);
    }
    case tcBoolStr:
        return valor.logico() ? u"true"_s : u"false"_s;
    case tcDat: case tcDatCFe: case tcDatVcto: case tcDatBol: case tcDatHor: case tcDatHorCFe:
    case tcHor: case tcHorCFe:
        return formatarData(Tipo, valor.dataHora(), vazio);
    case tcDe1: return formatarDecimal(1, valor, ocorrencias, tamMin, tamMax, vazio, ID, TAG, Descricao);
    case tcDe2: return formatarDecimal(2, valor, ocorrencias, tamMin, tamMax, vazio, ID, TAG, Descricao);
    case tcDe3: return formatarDecimal(3, valor, ocorrencias, tamMin, tamMax, vazio, ID, TAG, Descricao);
    case tcDe4: return formatarDecimal(4, valor, ocorrencias, tamMin, tamMax, vazio, ID, TAG, Descricao);
    case tcDe5: return formatarDecimal(5, valor, ocorrencias, tamMin, tamMax, vazio, ID, TAG, Descricao);
    case tcDe6: return formatarDecimal(6, valor, ocorrencias, tamMin, tamMax, vazio, ID, TAG, Descricao);
    case tcDe7: return formatarDecimal(7, valor, ocorrencias, tamMin, tamMax, vazio, ID, TAG, Descricao);
    case tcDe8: return formatarDecimal(8, valor, ocorrencias, tamMin, tamMax, vazio, ID, TAG, Descricao);
    case tcDe10: return formatarDecimal(10, valor, ocorrencias, tamMin, tamMax, vazio, ID, TAG, Descricao);
    }
    return {};
}

QString TGerador::formatarDecimal(int casas, const ValorCampo &valor, int ocorrencias, int &tamMin,
                                  int &tamMax, bool &vazio, const QString &ID, const QString &TAG,
                                  const QString &Descricao)
{
    if (!Opcoes.SuprimirDecimais) {
        ++tamMin;
        ++tamMax;
    }
    if (valor.tipo() == ValorCampo::Tipo::Moeda) {
        bool alerta = false;
        const QString s = decimalDeMoeda(valor.moeda(), casas, Opcoes.DecimalChar, Opcoes.SuprimirDecimais, alerta);
        if (alerta)
            wAlerta(ID, TAG, Descricao, u"Numero máximo de casas decimais permitidas "_s + QString::number(casas));
        vazio = valor.moeda().isZero() && ocorrencias == 0;
        return preencherZeros(s, tamMin);
    }
    QString canonico;
    QString s;
    if (!valor.decimal(canonico)) {
        canonico = u"0"_s;
        s = u"0.00"_s;
    } else if (const qsizetype separador = canonico.indexOf(u'.');
               !Opcoes.SuprimirDecimais && jaExato(canonico, separador, casas)) {
        // Already exact at these places: the same digits with the zeros the places lack.
        const qsizetype ponto = separador;
        const qsizetype fracao = ponto < 0 ? 0 : canonico.size() - ponto - 1;
        s = canonico;
        if (ponto >= 0 && Opcoes.DecimalChar != u'.')
            s[ponto] = Opcoes.DecimalChar;
        if (ponto < 0 && casas > 0)
            s += Opcoes.DecimalChar;
        for (qsizetype i = fracao; i < casas; ++i)
            s += u'0';
    } else {
        // Digits beyond the allowed places, looked at up to the tenth place.
        const QString dez = ArredondarDecimal(canonico, 10);
        if (temDigitoNaoZero(QStringView(dez).mid(dez.indexOf(u'.') + 1 + casas)))
            wAlerta(ID, TAG, Descricao, u"Numero máximo de casas decimais permitidas "_s + QString::number(casas));
        const qsizetype ponto = canonico.indexOf(u'.');
        const bool inteiro = ponto < 0 || !temDigitoNaoZero(QStringView(canonico).mid(ponto + 1));
        if (Opcoes.SuprimirDecimais && inteiro)
            s = ArredondarDecimal(canonico, 0);
        else
            s = ArredondarDecimal(canonico, casas).replace(u'.', Opcoes.DecimalChar);
    }
    vazio = !temDigitoNaoZero(canonico) && ocorrencias == 0;
    return preencherZeros(s, tamMin);
}

void TGerador::wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF,
                             bool obrigatorio, bool PreencheZeros)
{
    // Letters make it a CNPJ (the alphanumeric form; a CPF has none): kept, never dropped.
    QString valor = fiscalutil::documentoSemPontuacao(TrimFiscal(CNPJCPF));
    const bool alfanumerico = fiscalutil::cnpjAlfanumerico(valor);
    if (!alfanumerico)
        valor = SomenteNumeros(valor);
    qsizetype L = valor.size();
    const int ocorrencias = obrigatorio ? 1 : 0;
    if (L >= 1 && L <= 11 && !alfanumerico) {
        if (PreencheZeros && L != 11) {
            valor = valor.rightJustified(11, u'0');
            L = 11;
        }
        wCampo(tcStr, ID2, u"CPF"_s, 0, 11, ocorrencias, valor);
        if (!ValidarCPF(valor))
            wAlerta(ID2, u"CPF"_s, u"CPF"_s, kConteudoInvalido);
    } else {
        if (PreencheZeros && L != 14 && (obrigatorio || L > 0)) {
            valor = valor.rightJustified(14, u'0');
            L = 14;
        }
        wCampo(tcStr, ID1, u"CNPJ"_s, 0, 14, ocorrencias, valor);
        if (L > 0 && !ValidarCNPJ(valor))
            wAlerta(ID1, u"CNPJ"_s, u"CNPJ"_s, kConteudoInvalido);
    }
    if (L != 0 && L != 11 && L != 14)
        wAlerta(ID1 + u'-' + ID2, u"CNPJ-CPF"_s, u"CNPJ/CPF"_s, kConteudoInvalido);
}

void TGerador::wCampoDocumentoPais(const QString &ID, const QString &TAG, const QString &numero, int tamanho,
                                   const QString &Descricao, bool (*valido)(const QString &), int cPais,
                                   bool obrigatorio)
{
    if (cPais != 1058) {
        wCampo(tcStr, ID, TAG, 0, 0, 1, QString());
        return;
    }
    // A CNPJ keeps the letters of its alphanumeric form, written as text rather than as digits.
    const QString valor = TAG == u"CNPJ" ? fiscalutil::documentoSemPontuacao(TrimFiscal(numero))
                                         : SomenteNumeros(TrimFiscal(numero));
    const TpcnTipoCampo tipo = fiscalutil::cnpjAlfanumerico(valor) ? tcStr : tcEsp;
    wCampo(tipo, ID, TAG, tamanho, tamanho, obrigatorio ? 1 : 0, valor, Descricao);
    // An empty optional number is simply left out.
    if (!valido(valor) && !(valor.isEmpty() && !obrigatorio))
        wAlerta(ID, TAG, Descricao, kConteudoInvalido);
}

void TGerador::wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio)
{
    wCampoDocumentoPais(ID, u"CNPJ"_s, CNPJ, 14, u"CNPJ(MF)"_s, ValidarCNPJ, cPais, obrigatorio);
}

void TGerador::wCampoCPF(const QString &ID, const QString &CPF, int cPais, bool obrigatorio)
{
    wCampoDocumentoPais(ID, u"CPF"_s, CPF, 11, u"CPF"_s, ValidarCPF, cPais, obrigatorio);
}

bool TGerador::SalvarArquivo(const QString &CaminhoArquivo, TpcnFormatoGravacao FormatoGravacao)
{
    // XML documents declare UTF-8, so that is what goes to the file; the TXT layout has no
    // declaration and stays in the single-byte code page its readers expect.
    const QByteArray bytes = FormatoGravacao == fgTXT ? base::toWindows1252(ArquivoFormatoTXT + u"\r\n"_s, '?')
                                                      : (ArquivoFormatoXML + u"\r\n"_s).toUtf8();
    QSaveFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) < 0 || !arquivo.commit())
        throw base::Error(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(CaminhoArquivo, arquivo.errorString()));
    return true;
}

} // namespace dfe
