/*
 * Runs Firebird's service manager actions: backup, restore, listing users and changing them. A
 * public call fills a start block, and a Session made for that one action attaches, starts it and
 * then queries until the service has nothing more to say. Actions that report lines go through
 * runAction, while users() drives the session itself because it collects binary user records.
 * Sessions are not shared between calls; the connection data and the provider are kept for the
 * life of the Service.
 */
#include "Service.h"

#include "Error.h"
#include "private/InfoBuffer.h"
#include "private/ParameterBlock.h"

namespace db {

namespace {

constexpr int kConnectTimeoutSeconds = 15;

// One attachment to the service manager, for one action.
class Session
{
public:
    // Attaches at once, so a constructed session is ready for start. Host "srv" gives the name
    // "srv:service_mgr", an empty host plain "service_mgr". If the attach throws, the destructor
    // does not run and there is nothing to detach.
    Session(fb::IProvider *provider, const ServiceConnection &connection, const char *operation)
        : m_operation(operation)
    {
        const QString name = connection.host.isEmpty()
            ? QStringLiteral("service_mgr")
            : connection.host + QStringLiteral(":service_mgr");
        run([&] {
            fb::ParameterBlock spb(fb::ParameterBlock::ServiceAttach);
            spb.add(isc_spb_utf8_filename);
            // An empty user or password is left out of the block instead of being sent as an empty
            // text.
            if (!connection.user.isEmpty())
                spb.add(isc_spb_user_name, connection.user.toUtf8());
            if (!connection.password.isEmpty())
                spb.add(isc_spb_password, connection.password.toUtf8());
            // A server that takes the connection and never answers must not hold the caller.
            spb.add(isc_spb_connect_timeout, kConnectTimeoutSeconds);
            m_service.reset(provider->attachServiceManager(
                &m_status, name.toUtf8().constData(), spb.size(), spb.data()));
        });
    }

    ~Session()
    {
        // Detaching asks the server and can fail. An exception leaving a destructor would end the
        // program, so the failure is swallowed and the reference merely let go.
        try {
            m_service.end([&](fb::IService *s) { s->detach(&m_status); });
        } catch (const fb::FbException &) {
            m_service.reset();
        }
    }

    // A copy would detach the same attachment a second time.
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Must come before readLines or query, which ask for the output of the action started here.
    void start(fb::ParameterBlock &spb)
    {
        run([&] { m_service->start(&m_status, spb.size(), spb.data()); });
    }

    // Hands each output line to progress until the service has finished.
    void readLines(const ProgressLine &progress)
    {
        const unsigned char items[] = {isc_info_svc_line};
        // Each round asks for output once more. An empty line ends the method; a reply without a
        // line leads to the next query.
        for (;;) {
            unsigned char buffer[16384];
            query(items, sizeof items, buffer, sizeof buffer);
            detail::InfoBuffer info(buffer, sizeof buffer);
            for (unsigned char tag = info.tag(); tag != isc_info_end; tag = info.tag()) {
                if (tag == isc_info_svc_line) {
                    const QByteArray line = info.text();
                    if (line.isEmpty())
                        return; // no more output: the service has ended
                    // An empty std::function would throw when called. Without a callback the lines
                    // are still fetched, since reading them is how the end is noticed.
                    if (progress)
                        progress(QString::fromUtf8(line));
                } else if (tag != isc_info_truncated && tag != isc_info_data_not_ready
                    && tag != isc_info_svc_timeout) {
                    // The length of an unknown item is not known either, so the rest of this reply
                    // cannot be read. This leaves the inner loop and queries again.
                    break;
                }
            }
        }
    }

    void query(
        const unsigned char *items, unsigned itemsSize, unsigned char *buffer, unsigned bufferSize)
    {
        run([&] { m_service->query(&m_status, 0, nullptr, itemsSize, items, bufferSize, buffer); });
    }

private:
    template <typename Call> void run(Call &&call)
    {
        // All calls of the session pass through here, so their failures carry the operation name
        // given to the constructor.
        fb::guard(m_operation, std::forward<Call>(call));
    }

    // Not copied: the text must outlive the session, which string literals do.
    const char *m_operation;
    fb::Status m_status;
    fb::Ref<fb::IService> m_service;
};

} // namespace

struct Service::Private
{
    ServiceConnection connection;
    fb::Ref<fb::IProvider> provider;

    // Fetched on first use and then kept, so later actions use the same provider.
    fb::IProvider *dispatcher()
    {
        if (!provider)
            provider.reset(fb::master()->getDispatcher());
        return provider.get();
    }

    // Runs one action that reports lines (backup, restore, user changes) to its end.
    void runAction(const char *operation, fb::ParameterBlock &spb, const ProgressLine &progress)
    {
        // A local object, so the detach also happens when starting, reading or the progress
        // callback throws.
        Session session(dispatcher(), connection, operation);
        session.start(spb);
        session.readLines(progress);
    }

    void changeUser(unsigned char action, const UserData &user, const char *operation);
};

Service::Service(ServiceConnection connection)
    : d(std::make_unique<Private>())
{
    d->connection = std::move(connection);
}

// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares it.
Service::~Service() = default;

void Service::backup(const BackupOptions &options, const ProgressLine &progress)
{
    fb::ParameterBlock spb(fb::ParameterBlock::ServiceStart);
    spb.add(isc_action_svc_backup);
    spb.addUtf8(isc_spb_dbname, options.database);
    spb.addUtf8(isc_spb_bkp_file, options.file);
    // Verbose always: the end of the output is how the end of the service shows.
    spb.add(isc_spb_verbose);
    // With verbose off, the empty callback drops the lines, but they are read to the end all the
    // same, so the call still blocks until the backup is done.
    d->runAction("Datensicherung", spb, options.verbose ? progress : ProgressLine());
}

void Service::restore(const RestoreOptions &options, const ProgressLine &progress)
{
    fb::ParameterBlock spb(fb::ParameterBlock::ServiceStart);
    spb.add(isc_action_svc_restore);
    spb.addUtf8(isc_spb_bkp_file, options.file);
    spb.addUtf8(isc_spb_dbname, options.database);
    // Create fails when the database already exists; replace overwrites it.
    spb.add(isc_spb_options, options.replace ? isc_spb_res_replace : isc_spb_res_create);
    // Page buffers and page size are sent only when set; otherwise the restore chooses them
    // itself.
    if (options.pageBuffers)
        spb.add(isc_spb_res_buffers, *options.pageBuffers);
    if (options.pageSize)
        spb.add(isc_spb_res_page_size, *options.pageSize);
    if (!options.fixCharset.isEmpty()) {
        // Texts and metadata stored as UNICODE_FSS by old clients are read as this charset.
        spb.add(isc_spb_res_fix_fss_data, options.fixCharset.toLatin1());
        spb.add(isc_spb_res_fix_fss_metadata, options.fixCharset.toLatin1());
    }
    spb.add(isc_spb_verbose);
    d->runAction("Rücksicherung", spb, options.verbose ? progress : ProgressLine());
}

QStringList Service::users()
{
    Session session(d->dispatcher(), d->connection, "Benutzer lesen");
    fb::ParameterBlock spb(fb::ParameterBlock::ServiceStart);
    spb.add(isc_action_svc_display_user);
    session.start(spb);

    // The list may come in parts (truncated); collect until an empty part.
    QByteArray all;
    const unsigned char items[] = {isc_info_svc_get_users};
    for (bool more = true; more;) {
        unsigned char buffer[32768];
        session.query(items, sizeof items, buffer, sizeof buffer);
        detail::InfoBuffer info(buffer, sizeof buffer);
        // Assume the end, unless this reply proves otherwise: a non-empty part or a truncation
        // mark asks for another round. A reply of 200 bytes leads to a second query, and its empty
        // part ends the loop.
        more = false;
        for (unsigned char tag = info.tag(); tag != isc_info_end; tag = info.tag()) {
            if (tag == isc_info_svc_get_users) {
                const QByteArray part = info.text();
                // Parts are joined before they are parsed, as a user's record may be split between
                // two replies.
                all += part;
                more = !part.isEmpty();
            } else if (tag == isc_info_truncated) {
                more = true;
            } else {
                break;
            }
        }
    }
    QStringList names;
    detail::InfoBuffer info(
        reinterpret_cast<const unsigned char *>(all.constData()), unsigned(all.size()));
    // The joined list is a flat run of tagged items; a user name item starts the next entry. info
    // reads from the memory of all, which must stay unchanged meanwhile.
    while (!info.atEnd()) {
        switch (info.tag()) {
        case isc_spb_sec_username:
            names.append(QString::fromUtf8(info.text()));
            break;
        // Unused texts and numbers must still be read, each in its own form, to move on to the
        // next tag.
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname:
        case isc_spb_sec_groupname:
            (void)info.text();
            break;
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        case isc_spb_sec_admin:
            (void)info.number();
            break;
        default:
            // Without knowing an item's form its end cannot be found, so the list is refused
            // rather than returned incomplete.
            throw Error(QStringLiteral("Benutzer lesen"),
                QStringLiteral("Die Benutzerliste des Datenbankdienstes ist unlesbar."));
        }
    }
    return names;
}

bool Service::userExists(const QString &name)
{
    // Unquoted names are stored in upper case, so "anna" is looked for as "ANNA". Every call reads
    // the whole list from the server.
    return users().contains(name.toUpper());
}

// Shared by add, modify and delete, which differ in the action tag and in the fields sent. A
// delete takes the name alone.
void Service::Private::changeUser(unsigned char action, const UserData &user, const char *operation)
{
    fb::ParameterBlock spb(fb::ParameterBlock::ServiceStart);
    spb.add(action);
    spb.add(isc_spb_sec_username, user.name.toUtf8());
    if (action != isc_action_svc_delete_user) {
        // Empty fields are not sent, so modifyUser cannot be used to blank a password or a name.
        if (!user.password.isEmpty())
            spb.add(isc_spb_sec_password, user.password.toUtf8());
        if (!user.firstName.isEmpty())
            spb.add(isc_spb_sec_firstname, user.firstName.toUtf8());
        if (!user.lastName.isEmpty())
            spb.add(isc_spb_sec_lastname, user.lastName.toUtf8());
    }
    // No callback: the output is read just to wait for the end and to let errors surface.
    runAction(operation, spb, {});
}

void Service::addUser(const UserData &user)
{
    d->changeUser(isc_action_svc_add_user, user, "Benutzer anlegen");
}

void Service::modifyUser(const UserData &user)
{
    d->changeUser(isc_action_svc_modify_user, user, "Benutzer ändern");
}

void Service::deleteUser(const QString &name)
{
    d->changeUser(isc_action_svc_delete_user, {.name = name}, "Benutzer löschen");
}

} // namespace db
