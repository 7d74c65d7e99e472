# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the load scripts: nginx as a yardstick, run as the current user on a free loopback
# port with everything under a folder of its own. start_nginx FOLDER FILE serves FILE as
# /static (two workers, Debian's defaults otherwise, access log on like the services' log) and
# sets $nginx_url and $nginx_pid.
need_packages nginx-light

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_nginx() {
    local dir="$1" file="$2" port
    port="$(free_port)"
    mkdir -p "$dir/www" "$dir/temp"
    cp "$file" "$dir/www/static"
    # Run as root, nginx would hand its workers to an account that cannot read the folder.
    local user=""
    [ "$(id -u)" -eq 0 ] && user="user root;"
    cat >"$dir/nginx.conf" <<CONF
$user
worker_processes 2;
daemon off;
pid $dir/nginx.pid;
error_log $dir/error.log;
events { worker_connections 4096; }
http {
    default_type application/octet-stream;
    access_log $dir/access.log;
    client_body_temp_path $dir/temp/body;
    proxy_temp_path $dir/temp/proxy;
    fastcgi_temp_path $dir/temp/fastcgi;
    uwsgi_temp_path $dir/temp/uwsgi;
    scgi_temp_path $dir/temp/scgi;
    server {
        listen 127.0.0.1:$port backlog=4096;
        root $dir/www;
    }
}
CONF
    /usr/sbin/nginx -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" 2>/dev/null &
    nginx_pid=$!
    nginx_url="http://127.0.0.1:$port/static"
    for _ in $(seq 50); do
        curl -sf -o /dev/null "$nginx_url" && return 0
        sleep 0.1
    done
    echo "nginx did not start:" >&2
    cat "$dir/error.log" >&2
    return 1
}
