// What the benchmarks measure of their own process: peak memory and processor time.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace benchsupport {

// Documents handed to a block written in passes before each pass: the benchmarks run each month
// with the passes the issues set (1,000 documents) and with those of the generation screens (200),
// as their second argument.
inline constexpr int kPassadaDasTelas = 200;
inline constexpr int kPassadaDefinida = 1000;

// `prefixo` followed by `n` (at least `largura` digits, zeros in front), made in one string: the
// texts a generation writes come ready from its tables, so the benchmarks make theirs without
// QString::arg, and the time goes to the component, not to the making of the test data.
inline QString comNumero(QStringView prefixo, qint64 n, int largura = 0)
{
    char digitos[24];
    const int tamanho = int(std::to_chars(digitos, digitos + sizeof digitos, n).ptr - digitos);
    const int zeros = std::max(largura - tamanho, 0);
    QString s(prefixo.size() + zeros + tamanho, Qt::Uninitialized);
    QChar *p = std::copy(prefixo.begin(), prefixo.end(), s.data());
    p = std::fill_n(p, zeros, QChar(u'0'));
    std::copy(digitos, digitos + tamanho, p);
    return s;
}

// The largest resident size the process has had, in kB.
inline long picoMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The processor time of the process so far (user and system), less shaken by a busy machine than
// the elapsed time.
inline double segundosCpu()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// What one side of a comparison measured in its own process.
struct Medida {
    double segundos = 0;
    double segundosCpu = 0;
    long picoKb = 0;
    long picoKb10pct = 0;
    // The resident size when the measured work began: what the program had before it (its libraries
    // and the benchmark's own state), the same for both sides of a comparison.
    long inicioKb = 0;
};

// The resident size now, in kB, read with plain calls: a stream here would bring in pages of its
// own before the measured work.
inline long memoriaAtualKb()
{
    char texto[64] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return 0;
    const ssize_t lidos = read(fd, texto, sizeof texto - 1);
    close(fd);
    long paginas = 0, residentes = 0;
    if (lidos <= 0 || std::sscanf(texto, "%ld %ld", &paginas, &residentes) != 2)
        return 0;
    return residentes * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `f` in a child process and brings back what it measured, so that one side's peak memory
// never counts for the other.
inline Medida emProcessoProprio(const std::function<Medida()> &f)
{
    int canal[2];
    if (pipe(canal) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(canal[0]);
        const long inicio = memoriaAtualKb();
        Medida m = f();
        m.inicioKb = inicio;
        const ssize_t escritos = write(canal[1], &m, sizeof m);
        _exit(escritos == ssize_t(sizeof m) ? 0 : 1);
    }
    close(canal[1]);
    Medida m;
    if (read(canal[0], &m, sizeof m) != ssize_t(sizeof m))
        m = {};
    close(canal[0]);
    waitpid(pid, nullptr, 0);
    return m;
}

// The reference of the text-file benchmarks: the same lines through a plain buffered stream,
// read back one at a time from the file the component wrote.
inline Medida escritaSimples(const QString &origem, const QString &destino)
{
    QElapsedTimer relogio;
    relogio.start();
    const double cpu = segundosCpu();
    std::ifstream in(origem.toStdString(), std::ios::binary);
    std::ofstream out(destino.toStdString(), std::ios::binary);
    std::string linha;
    while (std::getline(in, linha))
        out << linha << '\n';
    out.flush();
    Medida m;
    m.segundos = double(relogio.nsecsElapsed()) / 1e9;
    m.segundosCpu = segundosCpu() - cpu;
    m.picoKb = picoMemoriaKb();
    return m;
}

// The counters of a comparison between the component and the plain write, with the component's
// time as the iteration's (`State` is the benchmark state, kept generic so that this header
// needs no benchmark library).
template <class State>
void registraComparacao(State &state, const Medida &componente, const Medida &simples)
{
    state.SetIterationTime(componente.segundos);
    state.counters["pico_kb"] = double(componente.picoKb);
    state.counters["pico_kb_10pct"] = double(componente.picoKb10pct);
    state.counters["pico_kb_escrita_simples"] = double(simples.picoKb);
    state.counters["documentos_por_passada"] = double(state.range(1));
    state.counters["inicio_kb"] = double(componente.inicioKb);
    state.counters["inicio_kb_escrita_simples"] = double(simples.inicioKb);
    state.counters["razao_tempo"] = simples.segundos > 0 ? componente.segundos / simples.segundos : 0;
    state.counters["razao_cpu"] = simples.segundosCpu > 0 ? componente.segundosCpu / simples.segundosCpu : 0;
    state.counters["razao_memoria"] = simples.picoKb > 0 ? double(componente.picoKb) / double(simples.picoKb) : 0;
}

} // namespace benchsupport
