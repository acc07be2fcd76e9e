#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1 between the seats and the test's server, to lose a server's answers
// without the server noticing: while swallowing, what the server sends is read and dropped, a
// new connection (the watchdog's probe) is closed at once, and a connection that lived then
// never forwards an answer again; when the seat gives up and closes its socket the server's
// side stays open. So a commit the server is carrying out ends there
// as committed while the seat never hears of it, as behind a network that went away.
class Zwischenstelle
{
public:
    explicit Zwischenstelle(int zielPort)
        : m_ziel(zielPort)
    {
        m_lauscher = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t laenge = sizeof adresse;
        if (m_lauscher < 0 || ::bind(m_lauscher, reinterpret_cast<sockaddr *>(&adresse), laenge) != 0
            || ::listen(m_lauscher, 16) != 0
            || ::getsockname(m_lauscher, reinterpret_cast<sockaddr *>(&adresse), &laenge) != 0)
            throw std::runtime_error("relay: no socket");
        m_port = ntohs(adresse.sin_port);
        m_thread = std::thread([this] { lauf(); });
    }
    ~Zwischenstelle()
    {
        m_ende = true;
        m_thread.join();
        for (const Paar &p : m_paare) {
            if (p.sitz >= 0)
                ::close(p.sitz);
            ::close(p.server);
        }
        ::close(m_lauscher);
    }
    Zwischenstelle(const Zwischenstelle &) = delete;
    Zwischenstelle &operator=(const Zwischenstelle &) = delete;

    [[nodiscard]] int port() const { return m_port; }
    void schlucken(bool an) { m_schlucken = an; }

private:
    struct Paar
    {
        int sitz = -1; // -1 once the seat closed it
        int server = -1;
        bool verloren = false; // lived while answers were swallowed: never forwards again
    };

    static bool senden(int ziel, const char *daten, ssize_t n)
    {
        while (n > 0) {
            const ssize_t w = ::send(ziel, daten, size_t(n), MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            daten += w;
            n -= w;
        }
        return true;
    }

    void lauf()
    {
        char puffer[65536];
        while (!m_ende) {
            std::vector<pollfd> fds{{m_lauscher, POLLIN, 0}};
            for (const Paar &p : m_paare) {
                fds.push_back({p.sitz, short(p.sitz >= 0 ? POLLIN : 0), 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int neu = ::accept(m_lauscher, nullptr, nullptr);
                if (neu >= 0 && m_schlucken) {
                    ::close(neu);
                } else if (neu >= 0) {
                    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                    sockaddr_in ziel{};
                    ziel.sin_family = AF_INET;
                    ziel.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    ziel.sin_port = htons(uint16_t(m_ziel));
                    if (::connect(server, reinterpret_cast<sockaddr *>(&ziel), sizeof ziel) == 0) {
                        m_paare.push_back({neu, server});
                    } else {
                        ::close(server);
                        ::close(neu);
                    }
                }
            }
            if (m_schlucken) {
                for (Paar &p : m_paare)
                    p.verloren = true;
            }
            std::vector<Paar> bleiben;
            const size_t gefragt = (fds.size() - 1) / 2; // pairs accepted now were not polled
            for (size_t i = 0; i < m_paare.size(); ++i) {
                Paar p = m_paare[i];
                if (i >= gefragt) {
                    bleiben.push_back(p);
                    continue;
                }
                bool offen = true;
                const pollfd &sitz = fds[1 + i * 2];
                const pollfd &server = fds[2 + i * 2];
                if (p.sitz >= 0 && (sitz.revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = ::recv(p.sitz, puffer, sizeof puffer, 0);
                    if (n <= 0) {
                        ::close(p.sitz);
                        p.sitz = -1;
                        // The server's side of a connection whose answers were lost stays open:
                        // the server goes on with what it received.
                        offen = p.verloren;
                    } else if (!senden(p.server, puffer, n)) {
                        offen = false;
                    }
                }
                if (offen && (server.revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = ::recv(p.server, puffer, sizeof puffer, 0);
                    if (n <= 0)
                        offen = false;
                    else if (!p.verloren && p.sitz >= 0 && !senden(p.sitz, puffer, n))
                        offen = false;
                }
                if (offen) {
                    bleiben.push_back(p);
                } else {
                    if (p.sitz >= 0)
                        ::close(p.sitz);
                    ::close(p.server);
                }
            }
            m_paare = std::move(bleiben);
        }
    }

    int m_ziel;
    int m_lauscher = -1;
    int m_port = 0;
    std::atomic<bool> m_schlucken{false};
    std::atomic<bool> m_ende{false};
    std::vector<Paar> m_paare; // the relay's thread only
    std::thread m_thread;
};
