// Two server processes behind nginx, as the README's setup runs them: static
// files and players through the proxy, each player logged with its forwarded
// address by the process that took it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "tests/server/server_process.h"
#include "tests/server/site_fixture.h"

namespace wendle::testing {
namespace {
namespace fs = std::filesystem;
namespace json = boost::json;

TEST(BehindNginx, PlayersJoinThroughTheProxyWithTheirForwardedAddress) {
    Site site;
    ServerProcess a(site.dir.path(), std::to_string(freePort()).c_str());
    ServerProcess b(site.dir.path(), std::to_string(freePort()).c_str());
    const int port = freePort();
    const fs::path conf = site.dir.path() / "nginx";
    fs::create_directories(conf);
    // No user line: as root the workers take nginx's default user (the master opens the
    // socket and the logs and makes the temp folders theirs), as anyone else they run as
    // the caller. nginx is called by its path: /usr/sbin is not on every user's PATH; -e
    // keeps it from opening the system's error log before it reads this one.
    std::string c = "worker_processes 1;\nerror_log " + (conf / "error.log").string() +
                    ";\npid " + (conf / "nginx.pid").string() + ";\nevents { worker_connections 256; }\nhttp {\n";
    for (const char* t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        c += std::string("  ") + t + "_temp_path " + (conf / t).string() + ";\n";
    c += "  access_log off;\n"
         "  upstream wendle { server 127.0.0.1:" + std::to_string(a.port()) + "; server 127.0.0.1:" +
         std::to_string(b.port()) + "; }\n"
         "  map $http_upgrade $connection_upgrade { default upgrade; '' close; }\n"
         "  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n"
         "    location / {\n      proxy_pass http://wendle;\n      proxy_http_version 1.1;\n"
         "      proxy_set_header Upgrade $http_upgrade;\n      proxy_set_header Connection $connection_upgrade;\n"
         "      proxy_set_header Host $http_host;\n"
         "      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
         "      proxy_read_timeout 1h;\n    }\n  }\n}\n";
    writeFile(conf / "nginx.conf", c);
    const std::string cmd = "/usr/sbin/nginx -p '" + conf.string() + "' -e '" + (conf / "error.log").string() +
                            "' -c '" + (conf / "nginx.conf").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "nginx did not start";
    struct Stop {
        std::string pidFile;
        ~Stop() { std::system(("kill $(cat '" + pidFile + "') 2>/dev/null").c_str()); }
    } stop{(conf / "nginx.pid").string()};
    for (int i = 0; i < 100 && rawHttp(port, get("/style.css")).status != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    HttpResponse viaProxy = rawHttp(port, get("/style.css"));
    ASSERT_EQ(viaProxy.body, "body{}\n") << "static files through nginx\n" << viaProxy.raw;

    json::object r = runClient("rooms.mjs", {std::to_string(port), "4"}).as_object();
    ASSERT_EQ(r["players"].as_array().size(), 4u) << json::serialize(r);
    int seenA = 0, seenB = 0;
    for (const auto& id : r["players"].as_array()) {
        std::string prefix = "Player connected " + std::string(id.as_string()) + " 127.0.0.1 ";
        auto has = [&](const ServerProcess& s) {
            return s.waitForLog([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, std::chrono::seconds(2));
        };
        if (has(a)) ++seenA;
        else if (has(b)) ++seenB;
        else ADD_FAILURE() << "no \"" << prefix << "\" line in either server's log";
    }
    EXPECT_GT(seenA, 0) << "both processes get players";
    EXPECT_GT(seenB, 0) << "both processes get players";
}

}  // namespace
}  // namespace wendle::testing
